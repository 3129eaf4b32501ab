// The kills a player makes, kept as they happen: the trophy log's record of each, the shooting
// record on the results page and over all play, and the Trophies page that shows them.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "engine/store/data_dir.hpp"
#include "engine/store/trophy_log.hpp"
#include "engine/ui/image.hpp"
#include "game/core/shooting_tally.hpp"
#include "game/gameplay/hit_events.hpp"
#include "game/screens/trophies_page.hpp"
#include "hunting_fixture.hpp"
#include "shooting/gun.hpp"
#include "shooting/gun_handler.hpp"

namespace scenario {

namespace {

namespace fs = std::filesystem;

struct Heard {
    std::vector<game::HitReport> heard;
    std::vector<std::string> kinds; // the report's kind lives only while it goes round
};

// Every report of the hunt, as the hit receivers raised it, kept beyond the scene.
struct Reports : engine::Component, game::HitListener {
    Heard* into = nullptr;
    void on_enabled() override { game::HitEvents::of(world()).listen(*this); }
    void on_disabled() override { game::HitEvents::of(world()).forget(*this); }
    void on_animal_hit(const game::HitReport& hit) override {
        into->heard.push_back(hit);
        into->kinds.emplace_back(hit.kind);
    }
};

struct Trophies : Hunting {
    Heard heard;
    Heard* reports = &heard;

    void listen() { world().create_object("Reports").add_component<Reports>().into = &heard; }
    int kills() const {
        return int(std::count_if(reports->heard.begin(), reports->heard.end(), [](const auto& h) { return h.kill; }));
    }
    int shots() {
        int n = 0;
        for (shooting::Gun* g : world().find_all<shooting::Gun>(true)) n += g->shots_fired();
        return n;
    }
    const engine::Text& text(const std::string& path) { return *object(path).get_component<engine::Text>(); }
};

// A kill is in the log the moment it happens, as the hit report told it, with the gun and the
// mission; losing the level afterwards keeps it, and the shots, hits and head shots are counted
// in the store for all play.
TEST_F(Trophies, AKillIsKeptAsItHappensEvenInALevelThatIsLost) {
    play_level(2);
    listen();
    ASSERT_TRUE(hunt_until([&] { return kills() > 0; }, 120));
    const auto kill = std::find_if(reports->heard.begin(), reports->heard.end(), [](const auto& h) { return h.kill; });
    const std::string kind = reports->kinds[std::size_t(kill - reports->heard.begin())];

    ASSERT_EQ(trophies->count(), 1u);
    const engine::TrophyRecord kept = trophies->newest(0, 1).front();
    EXPECT_EQ(kept.kind, kind);
    EXPECT_TRUE(kind == "deer" || kind == "boar" || kind == "wolf") << kind;
    EXPECT_NEAR(kept.distance, kill->distance, 1e-3);
    EXPECT_EQ(kept.head, kill->part == game::HitPart::head);
    EXPECT_EQ(kept.points, kill->points);
    EXPECT_GT(kept.points, 0);
    EXPECT_EQ(kept.gun, world().find_first<shooting::GunHandler>()->current_gun_number());
    EXPECT_EQ(kept.level, 2);
    EXPECT_EQ(kept.picture, "") << "headless: no picture";

    // The level runs out.
    timer().RemainingTime = 1.f;
    run(5);
    ASSERT_EQ(current_screen(), game::SCREEN_NAME::GAME_OVER);
    const int fired = shots();
    press("Canvas/GameOver/Ins/No");
    press("Canvas/GameOver/FailMainScreen/Menu");
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    EXPECT_EQ(store->get_int("LEVEL_STARS2"), 0) << "the level was lost";
    EXPECT_EQ(trophies->newest(0, 5), std::vector<engine::TrophyRecord>{kept});

    const long heads = std::count_if(reports->heard.begin(), reports->heard.end(),
                                     [](const auto& h) { return h.part == game::HitPart::head; });
    EXPECT_EQ(store->get_int(game::ShootingKeys::SHOTS_FIRED), fired);
    EXPECT_EQ(store->get_int(game::ShootingKeys::SHOTS_HIT), int(reports->heard.size()));
    EXPECT_EQ(store->get_int(game::ShootingKeys::HEAD_SHOTS), int(heads));
    EXPECT_GE(fired, int(reports->heard.size()));
}

// Where a kill was made goes with it into the log: a mission by its number, a free ride as
// level 0, which the log's line and the Trophies page name as a free ride.
TEST_F(Trophies, AKillIsLoggedWithTheMissionOrTheFreeRideItWasMadeIn) {
    const struct {
        const char* where;
        int level; // 0: a free ride, reached as a player goes, by Modes
        const char* line, *words;
    } cases[] = {
        {"mission 3", 3, " level 3 ", "\nMission 3"},
        {"free ride", 0, " free ride ", "\nFree ride"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        start();
        heard = {};
        if (c.level > 0) {
            play_level(c.level);
        } else {
            ride_free();
            ASSERT_EQ(gm().GameMode, game::GAME_MODE::FREE_RIDE);
        }
        listen();
        const std::size_t before = trophies->count();
        ASSERT_TRUE(hunt_until([&] { return kills() > 0; }, 120));
        const auto kill = std::find_if(heard.heard.begin(), heard.heard.end(), [](const auto& h) { return h.kill; });
        ASSERT_EQ(trophies->count(), before + 1);
        const engine::TrophyRecord kept = trophies->newest(0, 1).front();
        EXPECT_EQ(kept.kind, heard.kinds[std::size_t(kill - heard.heard.begin())]);
        EXPECT_EQ(kept.points, kill->points);
        EXPECT_EQ(kept.level, c.level);
        EXPECT_NE(engine::trophy_line(kept).find(c.line), std::string::npos) << engine::trophy_line(kept);
        const std::string words = game::trophy_words(kept);
        EXPECT_EQ(words.substr(words.size() - std::string(c.words).size()), c.words) << words;
    }
}

// The results page shows the level's own record; the Trophies page the record of all play and
// every kill, newest first, each with the placeholder where there is no picture (headless).
TEST_F(Trophies, TheResultsAndTheTrophiesPageShowTheRecord) {
    store->add_int(game::ShootingKeys::SHOTS_FIRED, 40); // earlier play
    play_level(1);
    listen();
    ASSERT_TRUE(hunt_until([&] { return current_screen() == game::SCREEN_NAME::LEVEL_COMPLETE; }, 300));
    run(1);
    game::ShootingFigures level;
    level.shots = shots();
    level.hits = std::int64_t(reports->heard.size());
    for (const auto& h : reports->heard) {
        level.head_shots += h.part == game::HitPart::head;
        if (h.kill) level.longest_kill = std::max(level.longest_kill, double(h.distance));
    }
    EXPECT_EQ(text("Canvas/LevelComplete/ShootingRecord").text(), game::shooting_line(level));

    press("Canvas/LevelComplete/Continue");
    ASSERT_TRUE(run_until([&] { return current_screen() == game::SCREEN_NAME::LEVEL_SELECTION; }));
    press("Canvas/LevelSelection/Back");
    ASSERT_EQ(current_screen(), game::SCREEN_NAME::MAIN_MENU);
    press("Canvas/MainMenu/Trophies");
    ASSERT_EQ(current_screen(), game::SCREEN_NAME::TROPHIES);
    game::ShootingFigures all = level;
    all.shots += 40;
    EXPECT_EQ(text("Canvas/Trophies/Record").text(), game::shooting_line(all));

    const std::vector<engine::TrophyRecord> kept = trophies->newest(0, 100);
    ASSERT_EQ(int(kept.size()), kills());
    ASSERT_GE(kept.size(), 2u);
    for (std::size_t i = 0; i < 5; ++i) {
        const std::string row = "Canvas/Trophies/Newest" + std::to_string(i + 1);
        ASSERT_EQ(object(row).active_self(), i < kept.size()) << row;
        if (i >= kept.size()) continue;
        EXPECT_EQ(text(row + "/Words").text(), game::trophy_words(kept[i])) << row;
        EXPECT_TRUE(object(row + "/Picture/NoPicture").active_self()) << row;
    }
    const std::vector<engine::KindBest> bests = trophies->best_by_kind();
    for (std::size_t i = 0; i < bests.size(); ++i)
        EXPECT_EQ(text("Canvas/Trophies/Best" + std::to_string(i + 1) + "/Words").text(), game::best_words(bests[i]));
    EXPECT_FALSE(log.contains_part("Trophy picture")) << "nothing was missing: none was taken";
    press("Canvas/Trophies/Back");
    EXPECT_EQ(current_screen(), game::SCREEN_NAME::MAIN_MENU);
}

// The log a page at a time, newest first: Older and Newer step through it and show only where
// there is more; the note that the log is bounded shows once it is full.
TEST_F(Trophies, ThePagesStepThroughTheLog) {
    for (int n = 1; n <= 12; ++n) {
        engine::TrophyRecord kill;
        kill.kind = "wolf";
        kill.distance = n; // kill n is n metres away
        trophies->add(kill, false);
    }
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    frames(1);
    press("Canvas/MainMenu/Trophies");
    const struct {
        const char* press; // before looking; nullptr for the page as it opens
        int newest;        // the distance of the first row
        int rows;
        bool newer, older;
        const char* caption;
    } pages[] = {
        {nullptr, 12, 5, false, true, "Newest first: 1 to 5 of 12"},
        {"Canvas/Trophies/Older", 7, 5, true, true, "Newest first: 6 to 10 of 12"},
        {"Canvas/Trophies/Older", 2, 2, true, false, "Newest first: 11 to 12 of 12"},
        {"Canvas/Trophies/Newer", 7, 5, true, true, "Newest first: 6 to 10 of 12"},
    };
    for (const auto& p : pages) {
        if (p.press) press(p.press);
        SCOPED_TRACE(p.caption);
        EXPECT_EQ(text("Canvas/Trophies/NewestCaption").text(), p.caption);
        for (int i = 0; i < 5; ++i) {
            const std::string row = "Canvas/Trophies/Newest" + std::to_string(i + 1);
            ASSERT_EQ(object(row).active_self(), i < p.rows) << row;
            if (i >= p.rows) continue;
            EXPECT_EQ(text(row + "/Words").text().rfind("Wolf, " + std::to_string(p.newest - i) + ".0 m", 0), 0u)
                << text(row + "/Words").text();
        }
        EXPECT_EQ(object("Canvas/Trophies/Newer").active_self(), p.newer);
        EXPECT_EQ(object("Canvas/Trophies/Older").active_self(), p.older);
        EXPECT_FALSE(object("Canvas/Trophies/Kept").active_self());
        EXPECT_FALSE(object("Canvas/Trophies/Empty").active_self());
    }
    for (int n = 13; n <= int(engine::TrophyLog::kept_newest) + 1; ++n) {
        engine::TrophyRecord kill;
        kill.kind = "wolf";
        kill.distance = n;
        trophies->add(kill, false);
    }
    press("Canvas/Trophies/Back");
    press("Canvas/MainMenu/Trophies");
    EXPECT_TRUE(object("Canvas/Trophies/Kept").active_self()) << "a full log says what it keeps";
    // The newest 500 and the first kill, which no later one outscored (all scored 0).
    EXPECT_EQ(text("Canvas/Trophies/NewestCaption").text(), "Newest first: 1 to 5 of 501");
}

// Pictures in the data folder: a good one is shown; a damaged or missing one shows the plain
// placeholder and says so in a line naming the kill.
TEST_F(Trophies, ADamagedOrMissingPictureShowsThePlaceholderAndALine) {
    const fs::path dir = fs::temp_directory_path() / ("brannoch-trophy-pictures-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto file_store = engine::SettingsStore::open_file(dir / engine::settings_file_name);
    trophies = engine::TrophyLog::open_file(dir / engine::settings_file_name);
    struct Case {
        const char* what;
        void (*make)(const fs::path& picture);
        bool shown;
        const char* line;
    } cases[] = {
        {"good", [](const fs::path& p) { fs::copy_file(engine::default_content_dir() / "resources/ui/button.png", p); },
         true, nullptr},
        {"damaged", [](const fs::path& p) { std::ofstream(p) << "\x89PNG\r\n\x1a\n not really"; }, false,
         "Trophy picture of kill 2 cannot be shown ("},
        {"missing", [](const fs::path&) {}, false, "is missing); a placeholder stands in"},
    };
    fs::create_directories(dir / engine::TrophyLog::picture_folder);
    for (const Case& c : cases) {
        engine::TrophyRecord kill;
        kill.kind = "deer";
        kill.distance = 100;
        const auto stored = trophies->add(kill, true);
        ASSERT_TRUE(stored && !stored->picture.empty()) << c.what;
        c.make(trophies->picture_path(*stored));
    }
    start();
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    game::GameManager::UI->Show(game::SCREEN_NAME::TROPHIES);
    frames(1);
    // Newest first: the missing one, the damaged one, the good one.
    const bool shown[] = {cases[2].shown, cases[1].shown, cases[0].shown};
    for (int i = 0; i < 3; ++i) {
        const std::string row = "Canvas/Trophies/Newest" + std::to_string(i + 1);
        const auto& image = *object(row + "/Picture").get_component<engine::Image>();
        EXPECT_EQ(image.sprite() != nullptr, shown[i]) << row;
        EXPECT_EQ(object(row + "/Picture/NoPicture").active_self(), !shown[i]) << row;
    }
    for (const Case& c : cases) {
        if (c.line) {
            EXPECT_TRUE(log.contains_part(c.line)) << c.what;
        }
    }
    session.reset();
    trophies.reset();
    file_store.reset();
    fs::remove_all(dir);
}

} // namespace

} // namespace scenario
