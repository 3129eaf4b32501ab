// Every page and the overlay fit the window at each of the sizes below: controls and labels lie
// inside it, no two controls of a page overlap, each label's words fit its rectangle at its font
// size, and no two shown siblings meet: one that lies wholly on an earlier panel sits on it, and
// a modal shade (an image over the whole window that takes every touch) with what it covers is
// left out.

#include "tests/scenarios/game_fixture.hpp"
#include "tests/scenarios/window_sizes.hpp"

#include <sstream>

#include "engine/core/rect_transform.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/controls/mini_map.hpp"
#include "game/widgets/widget.hpp"
#include "game/gameplay/hit_events.hpp"
#include "shooting/score_counter.hpp"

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

bool meet(const engine::Rect& a, const engine::Rect& b) {
    return !(a.x + a.width <= b.x + 0.5f || b.x + b.width <= a.x + 0.5f || a.y + a.height <= b.y + 0.5f ||
             b.y + b.height <= a.y + 0.5f);
}

bool within(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

const engine::Image* shown_image(const engine::GameObject& o) {
    const auto* image = o.get_component<engine::Image>();
    return image && image->is_active_and_enabled() && image->color().vec().a > 0.f ? image : nullptr;
}

bool shown_text(const engine::GameObject& o) {
    const auto* text = o.get_component<engine::Text>();
    return text && text->is_active_and_enabled() && !text->text().empty();
}

bool is_control(const engine::GameObject& o) {
    const auto* c = o.get_component<engine::Selectable>();
    return c && c->is_active_and_enabled();
}

struct Layout : Game {
    std::vector<std::string> faults;
    glm::vec2 screen{1280, 720};

    void use_size(glm::vec2 size) {
        screen = size;
        world().system<engine::UiSystem>().set_screen_size(int(size.x), int(size.y));
    }

    engine::Rect rect_of(engine::Transform& t) { return static_cast<engine::RectTransform&>(t).screen_rect(screen); }
    static bool is_rect(engine::Transform& t) { return dynamic_cast<engine::RectTransform*>(&t) != nullptr; }

    // The rectangles a shown object and its shown children draw or take touches in.
    void drawn(engine::Transform& t, std::vector<engine::Rect>& out, std::vector<std::string>* names = nullptr) {
        engine::GameObject& o = t.game_object();
        if (!o.active_self() || !is_rect(t)) return;
        if (shown_image(o) || shown_text(o) || is_control(o)) {
            out.push_back(rect_of(t));
            if (names) names->push_back(o.path());
        }
        for (engine::Transform* c : t.children()) drawn(*c, out, names);
    }

    // Whether a shown image in this subtree covers the whole window and takes touches.
    bool holds_modal(engine::Transform& t) {
        engine::GameObject& o = t.game_object();
        if (!o.active_self() || !is_rect(t)) return false;
        if (const engine::Image* image = shown_image(o); image && image->raycast_target_ &&
                                                        within(engine::Rect{0, 0, screen.x, screen.y}, rect_of(t)))
            return true;
        for (engine::Transform* c : t.children())
            if (holds_modal(*c)) return true;
        return false;
    }

    // A backing that only shows: an image without words or a control of its own.
    static bool is_panel(engine::GameObject& o) { return shown_image(o) && !shown_text(o) && !is_control(o); }

    void check_siblings(engine::Transform& parent) {
        // The map's marks draw where things are on the ground: an animal by the player may meet
        // the player's mark.
        if (const auto* map = world().find_first<game::MiniMap>(); map && map->panel.get() == &parent.game_object())
            return;
        std::vector<engine::Transform*> shown;
        for (engine::Transform* c : parent.children())
            if (c->game_object().active_self() && is_rect(*c)) shown.push_back(c);
        for (std::size_t j = 0; j < shown.size(); ++j) {
            if (holds_modal(*shown[j])) continue; // it and all before it: what it covers
            std::vector<engine::Rect> later;
            std::vector<std::string> later_names;
            drawn(*shown[j], later, &later_names);
            for (std::size_t i = 0; i < j; ++i) {
                if (holds_modal(*shown[i])) continue;
                std::vector<engine::Rect> earlier;
                std::vector<std::string> earlier_names;
                drawn(*shown[i], earlier, &earlier_names);
                bool met = false;
                std::string where;
                for (std::size_t a = 0; a < earlier.size(); ++a)
                    for (std::size_t b = 0; b < later.size(); ++b)
                        if (!met && meet(earlier[a], later[b])) {
                            met = true;
                            where = " (" + later_names[b] + " on " + earlier_names[a] + ")";
                        }
                if (!met) continue;
                const bool on_panel = is_panel(shown[i]->game_object()) &&
                                      std::all_of(later.begin(), later.end(),
                                                  [&](const engine::Rect& r) { return within(r, rect_of(*shown[i])); });
                if (!on_panel)
                    faults.push_back(shown[j]->game_object().path() + " meets " + shown[i]->game_object().path() + where);
            }
        }
        for (engine::Transform* c : shown) check_siblings(*c);
    }

    void check_page(const std::string& page) {
        std::vector<std::pair<engine::GameObject*, engine::Rect>> controls;
        std::function<void(engine::Transform&)> visit = [&](engine::Transform& t) {
            engine::GameObject& o = t.game_object();
            if (!o.active_self()) return;
            if (is_rect(t)) {
                const engine::Rect r = rect_of(t);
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
                const bool nested = controls[i].first->transform().is_child_of(controls[j].first->transform()) ||
                                    controls[j].first->transform().is_child_of(controls[i].first->transform());
                if (meet(controls[i].second, controls[j].second) && !nested)
                    faults.push_back(controls[i].first->path() + " overlaps " + controls[j].first->path());
            }
        check_siblings(object("Canvas").transform());
    }

    void report(const char* where) {
        for (const auto& f : faults) ADD_FAILURE() << where << ": " << f;
        faults.clear();
    }
};

TEST_F(Layout, EveryMenuPageFitsEveryWindowSize) {
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    frames(1);
    // The Trophies page before the first kill: its note in place of the rows.
    for (glm::vec2 size : window_sizes) {
        const std::string where = std::to_string(int(size.x)) + " x " + std::to_string(int(size.y)) + ", no kills";
        use_size(size);
        press("Canvas/MainMenu/Trophies");
        EXPECT_TRUE(object("Canvas/Trophies/Empty").active_self()) << where;
        check_page("Canvas/Trophies");
        press("Canvas/Trophies/Back");
        report(where.c_str());
    }
    // The Trophies page with its widest words: long shots, big scores, a full log.
    for (int i = 0; i < 505; ++i) {
        engine::TrophyRecord kill;
        kill.kind = i % 3 == 0 ? "deer" : i % 3 == 1 ? "boar" : "wolf";
        kill.distance = 1523.45 - i;
        kill.points = 1234567 + (i == 7 ? 10000 : 0);
        kill.head = i % 2 == 0;
        kill.gun = 5;
        kill.level = 15;
        session->trophies().add(kill, false);
    }
    for (glm::vec2 size : window_sizes) {
        const std::string where = std::to_string(int(size.x)) + " x " + std::to_string(int(size.y));
        SCOPED_TRACE(where);
        use_size(size);
        faults.clear();

        check_page("Canvas/MainMenu");
        press("Canvas/MainMenu/SettingsButton");
        check_page("Canvas/MainMenu/Settings");
        press("Canvas/MainMenu/Settings/Desktop");
        check_page("Canvas/MainMenu/Desktop");
        press("Canvas/MainMenu/Desktop/Back");
        press("Canvas/MainMenu/SettingsButton");
        press("Canvas/MainMenu/Characters");
        check_page("Canvas/Characters");
        press("Canvas/Characters/Close");
        press("Canvas/MainMenu/Modes");
        run(0.1);
        check_page("Canvas/ModeSelection");
        press("Canvas/ModeSelection/Missions");
        check_page("Canvas/LevelSelection");
        press("Canvas/LevelSelection/Levels/1");
        run(1.1); // grown to 1.4
        check_page("Canvas/LevelSelection/Levels");
        press("Canvas/LevelSelection/Play");
        for (int n = 1; n <= 15; ++n) {
            gm().currentLevel = n; // every description in turn, the others hidden
            for (int k = 1; k <= 15; ++k)
                object("Canvas/LevelSelection/Description/Description " + std::to_string(k)).set_active(k == n);
            check_page("Canvas/LevelSelection/Description");
        }
        gm().currentLevel = 1;
        press("Canvas/LevelSelection/Description/Play");
        for (int gun = 1; gun <= 5; ++gun) {
            check_page("Canvas/GunShop");
            press("Canvas/GunShop/Next");
        }
        press("Canvas/GunShop/Guns/Gun 5/Buy"); // no coins: the pop-up
        check_page("Canvas/GunShop/Dialogue");
        press("Canvas/GunShop/Dialogue/Close");
        for (int gun = 1; gun <= 4; ++gun) press("Canvas/GunShop/Previous");
        press("Canvas/GunShop/Back");
        game::GameManager::UI->Show(game::SCREEN_NAME::MAIN_MENU);
        press("Canvas/MainMenu/Trophies");
        check_page("Canvas/Trophies");
        press("Canvas/Trophies/Older");
        check_page("Canvas/Trophies");
        press("Canvas/Trophies/Back");
        report(where.c_str());
    }
}

TEST_F(Layout, TheOverlayAndTheResultPagesFitEveryWindowSize) {
    for (glm::vec2 size : window_sizes) {
        const std::string where = std::to_string(int(size.x)) + " x " + std::to_string(int(size.y));
        SCOPED_TRACE(where);
        start();
        use_size(size);
        play_level(1);
        check_page("Canvas/GamePlay"); // with the briefing being typed
        // The briefing whole, a kill's banner of the longest words it can have, and the score
        // counter's line, all at once.
        run(2.2);
        ASSERT_NE(world().find_object("Canvas/GamePlay/Briefing"), nullptr);
        game::HitEvents::of(world()).raise({game::HitPart::head, true, 1150.f, 99999, glm::vec3(0.f), "deer"});
        world().find_first<shooting::ScoreCounter>()->add_score(100, 1150.f);
        run(0.5); // the banner slid in
        ASSERT_TRUE(object("Canvas/GamePlay/KillBanner/Banner").active_self());
        ASSERT_TRUE(object("Canvas/ScoreLabel").active_self());
        check_page("Canvas/GamePlay");
        check_page("Canvas/ScoreLabel");
        // Nor under an advert banner, whose slot is the top middle of the window, 320 x 50.
        const engine::Rect slot{size.x / 2 - 160, size.y - 50, 320, 50};
        for (const char* part : {"Canvas/GamePlay", "Canvas/ScoreLabel", "Canvas/TimerLabel"}) {
            std::vector<engine::Rect> rects;
            std::vector<std::string> names;
            drawn(object(part).transform(), rects, &names);
            for (std::size_t i = 0; i < rects.size(); ++i)
                if (meet(rects[i], slot)) faults.push_back(names[i] + " lies under the advert banner's slot");
        }
        // The map opens where the briefing stood: the briefing steps aside.
        press("Canvas/GamePlay/MiniMap");
        EXPECT_EQ(world().find_object("Canvas/GamePlay/Briefing"), nullptr);
        check_page("Canvas/GamePlay");
        press("Canvas/GamePlay/MiniMap");
        run(2);
        press("Canvas/GamePlay/PauseButton");
        run(0.6);
        check_page("Canvas/Pause");
        press("Canvas/Pause/Resume");
        timer().RemainingTime = 1.f;
        run(5); // the last second, the routine's wait, the page sliding in
        ASSERT_EQ(current_screen(), game::SCREEN_NAME::GAME_OVER);
        check_page("Canvas/GameOver"); // the offer of more time
        press("Canvas/GameOver/Ins/No");
        check_page("Canvas/GameOver");
        press("Canvas/GameOver/FailMainScreen/Restart");
        ASSERT_TRUE(run_until([&] { return scene() == gameplay_scene && game::GameManager::CONTROLLER; }));
        frames(2);
        kill_all();
        run(3.5); // the completion's wait, the page sliding in, its stars
        ASSERT_EQ(current_screen(), game::SCREEN_NAME::LEVEL_COMPLETE);
        check_page("Canvas/LevelComplete");
        report(where.c_str());
    }
}

// The demonstrations in Extras fit their pages too: the bonus field's counter has room for a
// four-figure count by the edge, and each page's way back and its hint stay on the screen. (The
// widget stack's pop-ups are pop-ups over the page, put aside here.)
TEST_F(Layout, TheDemonstrationPagesFitEveryWindowSize) {
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    for (const char* demo : {"bonus", "widgets"})
        for (glm::vec2 size : window_sizes) {
            const std::string where = std::string(demo) + " at " + std::to_string(int(size.x)) + " x " + std::to_string(int(size.y));
            SCOPED_TRACE(where);
            world().scenes().load(demo);
            ASSERT_TRUE(run_until([&] { return world().scenes().current_name() == demo; }));
            frames(2);
            use_size(size);
            faults.clear();
            if (engine::GameObject* count = world().find_object("Canvas/Counter/Count"))
                count->get_component<engine::Text>()->set_text("{1000}");
            for (auto* w : world().find_all<game::Widget>()) w->game_object().set_active(false);
            check_page("Canvas");
            report(where.c_str());
        }
}

} // namespace
