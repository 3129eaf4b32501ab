// The menu scene's own rules on its data: the content check refuses what the pages cannot
// use, naming file, object and field; at run time the fault is logged and play goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "app/session.hpp"
#include "engine/content/check_content.hpp"
#include "engine/content/resources.hpp"
#include "engine/content/content_dir.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/press.hpp"
#include "game/core/game_manager.hpp"
#include "game/screens/content_rules.hpp"
#include "game/screens/ui_manager.hpp"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// A copy of the shipped content that a test may spoil.
struct SpoiltContent : ::testing::Test {
    // The copy on disk and its parsed menu scene are separate: a test edits the JSON in memory and
    // deletes pictures directly from the copy.
    fs::path dir;
    json menu;

    void SetUp() override {
        // The rules look component types up in the global registry, and a test that opens no
        // session has nothing else in it to fill that.
        app::register_all_types();
        // The process id keeps test processes running side by side out of each other's copy.
        dir = fs::temp_directory_path() / ("brannoch-menu-content-" + std::to_string(::getpid()));
        // A leftover directory has to go first, because the copy below does not overwrite and
        // would throw on a file already there.
        fs::remove_all(dir);
        fs::copy(engine::default_content_dir(), dir, fs::copy_options::recursive);
        std::ifstream in(dir / "scenes/menu.json");
        menu = json::parse(in);
    }
    void TearDown() override { fs::remove_all(dir); }

    void save() { std::ofstream(dir / "scenes/menu.json") << menu.dump(1); }
    // The object at a path of names from the scene's top level.
    json& at(const std::string& path) {
        json* list = &menu["objects"];
        json* found = nullptr;
        std::size_t start = 0;
        while (start <= path.size()) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            found = nullptr;
            for (auto& o : *list)
                if (o.value("name", "") == name) found = &o;
            if (!found) throw std::runtime_error("no " + name + " in " + path);
            if (end < path.size()) list = &(*found)["children"]; // a leaf keeps having no children
            start = end + 1;
        }
        return *found;
    }
    json& component(const std::string& path, const std::string& type) {
        for (auto& c : at(path)["components"])
            if (c["type"] == type) return c;
        throw std::runtime_error("no " + type + " on " + path);
    }
    std::vector<std::string> problems() {
        std::vector<std::string> lines;
        for (const auto& p : engine::check_content(dir)) lines.push_back(p.text());
        for (const auto& p : game::check_menu_content(dir, engine::TypeRegistry::global())) lines.push_back(p.text());
        return lines;
    }
    bool has_line(const std::vector<std::string>& lines, const std::string& part) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

TEST_F(SpoiltContent, TheShippedMenuPassesTheMenuRules) {
    for (const auto& p : game::check_menu_content(engine::default_content_dir(), engine::TypeRegistry::global()))
        ADD_FAILURE() << p.text();
}

TEST_F(SpoiltContent, EachFaultIsNamedWithFileObjectAndField) {
    // A level button not named by its number (its reference follows the new name).
    at("Canvas/LevelSelection/Levels/3")["name"] = "three";
    component("Canvas/LevelSelection", "LevelSelection")["fields"]["levels"][2] = "Canvas/LevelSelection/Levels/three";
    // A gun panel without its buy control, and a loading page aimed at no scene.
    at("Canvas/GunShop/Guns/Gun 4")["children"].erase(3);
    component("Canvas/Loading", "LoadingScreen")["fields"]["sceneName"] = "nowhere";
    save();
    fs::remove(dir / "resources/lvl_2_progress bar_anim5.png");

    const auto lines = problems();
    const std::string file = (dir / "scenes/menu.json").string();
    EXPECT_TRUE(has_line(lines, file + ": Canvas/LevelSelection/Levels/three: LevelItem.level: a level button is named "
                                       "by its level number, not 'three'"));
    // Indices count from zero: Gun 4 is guns[3], and erasing child 3 leaves the equip control at
    // child 2 in place.
    EXPECT_TRUE(has_line(lines, file + ": Canvas/GunShop: SelectionMenu.guns[3]: gun panel 'Canvas/GunShop/Guns/Gun 4' "
                                       "needs the equip control at child 2 and the buy control at child 3"));
    EXPECT_TRUE(has_line(lines, file + ": Canvas/Loading: LoadingScreen.sceneName: scene 'nowhere' is not in the build list"));
    EXPECT_TRUE(has_line(lines, ": LevelItem: star-bar picture 'lvl_2_progress bar_anim5' is missing from resources/"));
    // The exact count shows that no fault sets off a second message and that the rest of the copy
    // is still accepted.
    EXPECT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
}

// Every text the pages show draws from the text atlas: one with a character outside its list
// is refused, naming file, object and field, and where in the words it is.
TEST_F(SpoiltContent, ATextWithACharacterTheAtlasLacksIsRefused) {
    component("Canvas/MainMenu/Play/Label", "Text")["fields"]["text"] = "Play \u20ac";
    component("Canvas/ModeSelection/FreeRideNote", "Text")["fields"]["text"] = "Roam\tfreely";
    save();
    const auto lines = problems();
    const std::string file = (dir / "scenes/menu.json").string();
    EXPECT_TRUE(has_line(lines, file + ": Canvas/MainMenu/Play/Label: Text.text: character U+20AC at byte 5 is not "
                                       "among the characters the text atlas draws"))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(has_line(lines, file + ": Canvas/ModeSelection/FreeRideNote: Text.text: character U+0009 at byte 4"));
    EXPECT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
}

// The level tiles' star bars: eight slots, frame 1 (up to 2 stars) lighting none and frame f
// above it f + 1; a lit slot is filled with colour, an unlit one is hollow (its middle shows
// the bar's dark back), so it cannot pass for an earned star.
TEST_F(SpoiltContent, StarBarsHaveEightSlotsLitByTheFrameAndHollowWhenUnlit) {
    engine::Resources resources(engine::default_content_dir() / "resources");
    resources.set_keep_pixels(true);
    for (int series : {1, 2})
        for (int frame = 1; frame <= 7; ++frame) {
            const std::string name = "lvl_" + std::to_string(series) + "_progress bar_anim" + std::to_string(frame);
            auto bar = resources.require<engine::Sprite>(name);
            ASSERT_EQ(bar->rgba.size(), std::size_t(bar->width) * std::size_t(bar->height) * 4) << name;
            ASSERT_GE(bar->width, 16 + 7 * 24) << name;
            int lit = 0, hollow = 0;
            for (int slot = 0; slot < 8; ++slot) {
                // The middle of the slot's star.
                const int x = 16 + slot * 24, y = bar->height / 2 + 1;
                const unsigned char* px = &bar->rgba[(std::size_t(y) * std::size_t(bar->width) + std::size_t(x)) * 4];
                const int brightest = std::max({px[0], px[1], px[2]}), darkest = std::min({px[0], px[1], px[2]});
                if (brightest > 180 && brightest - darkest > 60 && px[3] > 200) ++lit;
                else if (brightest < 60) ++hollow;
            }
            SCOPED_TRACE(name);
            EXPECT_EQ(lit, frame < 2 ? 0 : frame + 1);
            EXPECT_EQ(lit + hollow, 8) << "every slot either lit or hollow";
        }
}

TEST_F(SpoiltContent, AtRunTimeABadLevelButtonAndAMissingPictureAreLoggedAndTheRestWorks) {
    at("Canvas/LevelSelection/Levels/3")["name"] = "three";
    component("Canvas/LevelSelection", "LevelSelection")["fields"]["levels"][2] = "Canvas/LevelSelection/Levels/three";
    save();
    fs::remove(dir / "resources/lvl_2_progress bar_anim5.png"); // 6 stars' bar
    engine::MemoryLogSink log;
    // Declared before the session, which holds a plain pointer to it, so the store is destroyed
    // after the session.
    auto store = engine::SettingsStore::open_in_memory();
    store->set_int("GDPR", 1); // consent given earlier: the menu is not covered by the prompt
    app::GameSession session({dir, store.get()});
    engine::World& world = session.world();
    session.run_for(3.6);
    ASSERT_EQ(world.scenes().current_index(), 1);
    store->set_int("LEVEL_STARS2", 6); // after the first-run values
    session.step();
    auto press = [&](const std::string& path) {
        engine::press(*world.find_object(path)->get_component<engine::Button>());
        session.step();
        session.step();
    };
    press("Canvas/MainMenu/Play");
    EXPECT_TRUE(log.contains_part("a level button is named by its level number, not 'three'"));
    EXPECT_TRUE(log.contains_part("picture 'lvl_2_progress bar_anim5' not found"));
    // The missing picture leaves the bar with no sprite at all, while its object stays in place.
    EXPECT_EQ(world.find_object("Canvas/LevelSelection/Levels/2/PBar/Bar")->get_component<engine::Image>()->sprite(),
              nullptr);
    // An intact button from the same list still selects its level and brings up Play, despite the
    // bad entry beside it.
    press("Canvas/LevelSelection/Levels/1");
    EXPECT_EQ(game::GameManager::Instance().currentLevel, 1);
    EXPECT_TRUE(world.find_object("Canvas/LevelSelection/Play")->active_self());
}

} // namespace
