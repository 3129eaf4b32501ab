// Every menu page fits the screen at 1280 x 720 and at 800 x 600: controls and labels lie
// inside it, no two controls of a page overlap, and each label's words fit its rectangle
// at its font size.

#include "tests/scenarios/game_fixture.hpp"

#include <sstream>

#include "engine/core/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

using namespace scenario;

namespace {

// DejaVu Sans: about 0.62 of the font size per character on average, lines 1.17 apart.
constexpr float char_width = 0.62f, line_height = 1.17f;

int lines_needed(const std::string& words, float font, float width) {
    int lines = 0;
    std::istringstream paragraphs(words);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) {
        ++lines;
        float used = 0;
        std::istringstream in(paragraph);
        std::string word;
        while (in >> word) {
            const float w = float(word.size()) * char_width * font;
            if (w > width) return 1000; // a word that cannot fit
            const float with_space = used > 0 ? used + char_width * font + w : w;
            if (with_space > width) {
                ++lines;
                used = w;
            } else {
                used = with_space;
            }
        }
    }
    return std::max(lines, 1);
}

struct Layout : Game {
    std::vector<std::string> faults;

    void check_page(const std::string& page, glm::vec2 screen) {
        std::vector<std::pair<engine::GameObject*, engine::Rect>> controls;
        std::function<void(engine::Transform&)> visit = [&](engine::Transform& t) {
            engine::GameObject& o = t.game_object();
            if (!o.active_self()) return;
            auto* rect_t = dynamic_cast<engine::RectTransform*>(&t);
            if (rect_t) {
                const engine::Rect r = rect_t->screen_rect(screen);
                const bool inside = r.x >= -1 && r.y >= -1 && r.x + r.width <= screen.x + 1 && r.y + r.height <= screen.y + 1;
                auto* text = o.get_component<engine::Text>();
                auto* control = o.get_component<engine::Selectable>();
                if ((text || control) && !inside) faults.push_back(o.path() + " lies outside the screen");
                if (text && !text->text().empty()) {
                    const float font = float(text->font_size());
                    const int lines = lines_needed(text->text(), font, r.width);
                    if (float(lines) * font * line_height > r.height + 2)
                        faults.push_back(o.path() + " '" + text->text() + "' needs " + std::to_string(lines) +
                                         " lines of " + std::to_string(int(font)) + " px in " +
                                         std::to_string(int(r.width)) + " x " + std::to_string(int(r.height)));
                }
                if (control) controls.emplace_back(&o, r);
            }
            for (engine::Transform* c : t.children()) visit(*c);
        };
        visit(object(page).transform());
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const engine::Rect &a = controls[i].second, &b = controls[j].second;
                const bool apart = a.x + a.width <= b.x + 0.5f || b.x + b.width <= a.x + 0.5f ||
                                   a.y + a.height <= b.y + 0.5f || b.y + b.height <= a.y + 0.5f;
                const bool nested = controls[i].first->transform().is_child_of(controls[j].first->transform()) ||
                                    controls[j].first->transform().is_child_of(controls[i].first->transform());
                if (!apart && !nested)
                    faults.push_back(controls[i].first->path() + " overlaps " + controls[j].first->path());
            }
    }
};

TEST_F(Layout, EveryPageFitsBothScreenSizes) {
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    frames(1);
    for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(800, 600)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + " x " + std::to_string(int(screen.y)));
        world().system<engine::UiSystem>().set_screen_size(int(screen.x), int(screen.y));
        faults.clear();

        press("Canvas/MainMenu/SettingsButton");
        check_page("Canvas/MainMenu/Settings", screen);
        press("Canvas/MainMenu/SettingsButton");
        check_page("Canvas/MainMenu", screen);
        press("Canvas/MainMenu/Modes");
        run(0.1);
        check_page("Canvas/ModeSelection", screen);
        press("Canvas/ModeSelection/Missions");
        check_page("Canvas/LevelSelection", screen);
        press("Canvas/LevelSelection/Levels/1");
        run(1.1); // grown to 1.4
        check_page("Canvas/LevelSelection/Levels", screen);
        press("Canvas/LevelSelection/Play");
        for (int n = 1; n <= 15; ++n) {
            gm().currentLevel = n; // every description in turn, the others hidden
            for (int k = 1; k <= 15; ++k)
                object("Canvas/LevelSelection/Description/Description " + std::to_string(k)).set_active(k == n);
            check_page("Canvas/LevelSelection/Description", screen);
        }
        gm().currentLevel = 1;
        press("Canvas/LevelSelection/Description/Play");
        check_page("Canvas/GunShop", screen);
        press("Canvas/GunShop/Next");
        press("Canvas/GunShop/Guns/Gun 2/Buy"); // no coins: the pop-up
        check_page("Canvas/GunShop/Dialogue", screen);
        press("Canvas/GunShop/Dialogue/Close");
        press("Canvas/GunShop/Back");
        for (const auto& f : faults) ADD_FAILURE() << f;
    }
}

} // namespace
