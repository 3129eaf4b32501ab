// Adverts and consent on the real scenes: the consent prompt over two starts, the characters
// panel, the game-over video on the scripted backend and on the simulated service, the
// interstitial on the way back from a level, and the same adverts for the same seed.

#include "tests/scenarios/game_fixture.hpp"

#include "ads/ad_service.hpp"
#include "app/autoplay.hpp"
#include "engine/app/application.hpp"
#include "engine/content/type_registry.hpp"
#include "game/monetisation/heyzapcall.hpp"

using namespace scenario;
using ads::AdFormat;
using game::GAME_STATUS;
using game::SCREEN_NAME;

namespace {

// A missing object counts as not shown, so a false result does not prove that the path exists. An
// active object under an inactive parent is not shown either.
bool shown(engine::World& w, const char* path) {
    engine::GameObject* o = w.find_object(path);
    return o && o->active_in_hierarchy();
}

// Consent is cleared before start(), so that the session begins without it. The Application is
// shared by the whole process and is reset before and after, because the test counts the addresses
// opened and expects exactly one.
struct FirstStart : Game {
    void SetUp() override {
        consent_given = false;
        engine::Application::get().reset();
        start();
    }
    void TearDown() override {
        Game::TearDown();
        engine::Application::get().reset();
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The extra frame lets
    // the menu run once before anything is read from it.
    void to_menu() {
        ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
        frames(1);
    }
};

TEST_F(FirstStart, TheConsentPromptShowsUntilAcceptedAndTheRejectionsYesBringsItBack) {
    to_menu();
    EXPECT_TRUE(shown(world(), "Canvas/GDPR")) << "a first start asks";
    EXPECT_FALSE(shown(world(), "Canvas/GDPRRejection"));

    press("Canvas/GDPR/Dialog/Reject");
    EXPECT_FALSE(shown(world(), "Canvas/GDPR"));
    EXPECT_TRUE(shown(world(), "Canvas/GDPRRejection"));
    // Rejecting writes nothing, so the key is still absent and not a stored 0.
    EXPECT_FALSE(store->has_key("GDPR"));
    press("Canvas/GDPRRejection/Dialog/Yes");
    EXPECT_TRUE(shown(world(), "Canvas/GDPR"));
    EXPECT_FALSE(shown(world(), "Canvas/GDPRRejection"));
    EXPECT_EQ(store->get_int("GDPR"), 0);

    press("Canvas/GDPR/Dialog/PrivacyPolicy");
    ASSERT_EQ(engine::Application::get().opened().size(), 1u);
    // rfind limited to position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(engine::Application::get().opened()[0].rfind("https:", 0), 0u);

    const std::size_t before = clicks();
    press("Canvas/GDPR/Dialog/Accept");
    EXPECT_EQ(store->get_int("GDPR"), 1);
    EXPECT_FALSE(shown(world(), "Canvas/GDPR"));
    EXPECT_EQ(clicks(), before) << "no click sound on the consent controls";

    // The store is kept across this start, so the 1 written by Accept is what hides the prompt.
    start(); // the next start: hidden at once
    to_menu();
    EXPECT_FALSE(shown(world(), "Canvas/GDPR"));

    // The rejection's yes stores 0 though consent was given; the start after asks again.
    auto* h = world().find_all<game::HEYZAPCALL>().at(0);
    // The rejection panel is hidden at this point and its button cannot be pressed, so the handler
    // is invoked by name.
    ASSERT_TRUE(engine::invoke_handler(*h, "yesfromrejectiongdp"));
    EXPECT_EQ(store->get_int("GDPR"), 0);
    EXPECT_TRUE(shown(world(), "Canvas/GDPR"));
    start();
    to_menu();
    EXPECT_TRUE(shown(world(), "Canvas/GDPR"));
}

// The first character costs 240: with 239 the press changes nothing and writes no key, with 240 it
// leaves 0. The balance is in "coins", and TOTAL_STARS must come out untouched.
TEST_F(Game, TheCharactersPanelUnlocksWithItsOwnCoinsAndShowsThem) {
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    frames(1);
    store->set_int("coins", 239);
    const int total_stars = store->get_int("TOTAL_STARS");
    press("Canvas/MainMenu/Characters");
    ASSERT_TRUE(shown(world(), "Canvas/Characters"));
    EXPECT_EQ(text_of("Canvas/Characters/Coins"), "Character coins: 239");
    press("Canvas/Characters/Unlock1");
    EXPECT_EQ(store->get_int("coins"), 239);
    EXPECT_FALSE(store->has_key("Charlocknew1"));
    press("Canvas/Characters/Close");
    EXPECT_FALSE(shown(world(), "Canvas/Characters"));

    // Written while the panel is closed; opening it again has to read the new balance.
    store->set_int("coins", 240);
    press("Canvas/MainMenu/Characters");
    EXPECT_EQ(text_of("Canvas/Characters/Coins"), "Character coins: 240");
    press("Canvas/Characters/Unlock1");
    EXPECT_EQ(store->get_int("coins"), 0);
    EXPECT_EQ(store->get_int("Charlocknew1"), 1);
    EXPECT_EQ(text_of("Canvas/Characters/Coins"), "Character coins: 0");
    // With 0 coins left this unlock is refused, so its key is never written.
    press("Canvas/Characters/Unlock5");
    EXPECT_FALSE(store->has_key("Charlocknew5"));
    EXPECT_EQ(store->get_int("TOTAL_STARS"), total_stars);
}

struct TimeOut : Game {
    void to_game_over() {
        play_level(1);
        // The level lasts 60 s, and the rest covers the wait before the game-over screen.
        run(62.2);
        ASSERT_EQ(gm().gameStatus, GAME_STATUS::GAME_OVER);
        frames(2);
        ASSERT_TRUE(shown(world(), "Canvas/GameOver/Ins/WatchVideo"));
    }
};

TEST_F(TimeOut, TheExtraTimeIsPaidOnlyForTheVideoThePlayerAskedForWatchedToTheEndOnce) {
    to_game_over();
    // Nothing loaded: the player is told, and may try again.
    press("Canvas/GameOver/Ins/WatchVideo");
    EXPECT_TRUE(shown(world(), "Canvas/GameOver/Ins/NoVideo"));
    EXPECT_EQ(text_of("Canvas/GameOver/Ins/NoVideo"), "No video available right now. Try again in a moment.");
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_OVER);
    EXPECT_TRUE(ads_backend->shows.empty());

    // A video, closed early on its card: nothing paid, and a new one is asked for.
    ASSERT_TRUE(ads_backend->fill(AdFormat::rewarded_video));
    frames(1);
    press("Canvas/GameOver/Ins/WatchVideo");
    // The "no video" text from the earlier press is cleared once a video does show.
    EXPECT_EQ(text_of("Canvas/GameOver/Ins/NoVideo"), "");
    ASSERT_TRUE(shown(world(), "AdOverlay/Card"));
    press("AdOverlay/Card/Close");
    frames(1);
    EXPECT_FALSE(shown(world(), "AdOverlay/Card"));
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_OVER);
    EXPECT_FALSE(game::GameManager::isVideoShown);
    EXPECT_EQ(store->get_int("Earning"), 0);
    // The close has already asked for the next video; this one open load is what the fill below
    // answers.
    EXPECT_EQ(ads_backend->open_loads(AdFormat::rewarded_video), 1);

    // Watched to the end: a quarter of the level's time, once.
    ASSERT_TRUE(ads_backend->fill(AdFormat::rewarded_video));
    frames(1);
    press("Canvas/GameOver/Ins/WatchVideo");
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_OVER) << "not for the press";
    ASSERT_TRUE(ads_backend->reward());
    frames(1);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
    EXPECT_TRUE(game::GameManager::isVideoShown);
    // A quarter of 60 s.
    EXPECT_FLOAT_EQ(timer().RemainingTime, 15.f);
    EXPECT_EQ(current_screen(), SCREEN_NAME::GAME_PLAY);
    ASSERT_TRUE(ads_backend->close());
    frames(1);
    run(1.05);
    // The time drops by whole seconds: 1.05 s takes it from 15 to 14, while a second countdown
    // running beside the first would have taken it to 13.
    EXPECT_FLOAT_EQ(timer().RemainingTime, 14.f) << "one countdown: the level was continued once";
    EXPECT_EQ(store->get_int("Earning"), 10);
}

TEST_F(Game, AnInterstitialOnTheWayBackFromALevelStaysOverTheMenuUntilClosed) {
    play_level(1);
    // Answers open interstitial loads until fill finds none left, so that an advert is ready when
    // Continue is pressed.
    while (ads_backend->fill(AdFormat::interstitial)) {
    }
    frames(1);
    kill_all();
    // Time for the level to be declared won after the last kill.
    run(3);
    ASSERT_EQ(gm().gameStatus, GAME_STATUS::SUCCESS);
    press("Canvas/LevelComplete/Continue");
    EXPECT_EQ(ads_backend->shows_of(AdFormat::interstitial), 1);
    // The scene changes while the advert is still up; the card must outlive the level's scene.
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    frames(2);
    EXPECT_TRUE(shown(world(), "AdOverlay/Card"));
    EXPECT_EQ(world().root_transforms().back()->game_object().name(), "AdOverlay") << "above the menu";
    EXPECT_EQ(ads_backend->open_loads(AdFormat::interstitial), 1) << "the menu keeps its own ready";
    ASSERT_TRUE(ads_backend->close());
    frames(1);
    EXPECT_FALSE(shown(world(), "AdOverlay/Card"));
}

TEST_F(Game, TheShopsCoinsArePaidOnlyForItsOwnVideoWatchedToTheEndOnce) {
    const std::string shop = "Canvas/GunShop";
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    frames(1);
    // Too few for Gun 2, so Buy opens the pop-up with its video offer; the 4150 at the end is
    // enough.
    store->set_int("TOTAL_STARS", 150);
    press("Canvas/MainMenu/Play");
    press("Canvas/LevelSelection/Levels/1");
    press("Canvas/LevelSelection/Play");
    press("Canvas/LevelSelection/Description/Play");
    ASSERT_EQ(current_screen(), SCREEN_NAME::SELECTION_MENU);
    press(shop + "/Next");
    press(shop + "/Guns/Gun 2/Buy");
    ASSERT_TRUE(shown(world(), (shop + "/Dialogue/WatchVideo").c_str()));

    // No video yet: the pop-up says so and stays.
    press(shop + "/Dialogue/WatchVideo");
    EXPECT_EQ(text_of(shop + "/Dialogue/Message"), "No video available right now. Try again in a moment.");
    EXPECT_TRUE(shown(world(), (shop + "/Dialogue").c_str()));
    EXPECT_EQ(store->get_int("TOTAL_STARS"), 150);

    // Closed early: nothing.
    ASSERT_TRUE(ads_backend->fill(AdFormat::rewarded_video));
    frames(1);
    press(shop + "/Dialogue/WatchVideo");
    ASSERT_TRUE(shown(world(), "AdOverlay/Card"));
    EXPECT_EQ(store->get_int("TOTAL_STARS"), 150) << "not for the press";
    ASSERT_TRUE(ads_backend->close());
    frames(1);
    EXPECT_EQ(store->get_int("TOTAL_STARS"), 150);

    // Watched to the end, reported twice: 4000 once, and the pop-up closes.
    ASSERT_TRUE(ads_backend->fill(AdFormat::rewarded_video));
    frames(1);
    press(shop + "/Dialogue/WatchVideo");
    ASSERT_TRUE(ads_backend->reward());
    // The backend accepts the second report too, so it is the game that must ignore it: paid
    // twice, the total would be 8150 instead of 150 + 4000 = 4150.
    ASSERT_TRUE(ads_backend->reward());
    ASSERT_TRUE(ads_backend->close());
    frames(1);
    EXPECT_EQ(store->get_int("TOTAL_STARS"), 4150);
    EXPECT_EQ(text_of(shop + "/TopBar/Coins"), "4150");
    EXPECT_FALSE(shown(world(), (shop + "/Dialogue").c_str()));

    // The next buy's message is the shop's own again.
    press(shop + "/Guns/Gun 2/Buy");
    EXPECT_EQ(text_of(shop + "/Dialogue/Message"), "Bought Sucessfully");
}

// Uses the simulated service in place of the scripted backend. Both settings have to be in place
// before start(), and a fill rate of 1 means a video is not refused by chance.
struct Simulated : TimeOut {
    void SetUp() override {
        scripted_ads = false;
        simulated_ads.fill_rate = 1;
        start();
    }
};

TEST_F(Simulated, TimeRunsOutThePlayerWatchesAVideoAndTheLevelGoesOnWithAQuarterOfItsTime) {
    to_game_over();
    EXPECT_TRUE(shown(world(), "AdOverlay/Banner")) << "the gameplay scene's banner";
    press("Canvas/GameOver/Ins/WatchVideo");
    ASSERT_TRUE(shown(world(), "AdOverlay/Card"));
    EXPECT_EQ(text_of("AdOverlay/Card/Title"), "Rewarded video");
    run(5);
    // The video takes 10 s: 5 have run and 5 are left. The 5.1 s below carry it just past its end,
    // where the card goes away without a press.
    EXPECT_EQ(text_of("AdOverlay/Card/TimeLeft"), "Reward in 5 s");
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_OVER);
    run(5.1);
    EXPECT_FALSE(shown(world(), "AdOverlay/Card"));
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
    EXPECT_EQ(current_screen(), SCREEN_NAME::GAME_PLAY);
    // Only about 0.1 s has passed since the reward, less than one tick of the countdown.
    EXPECT_NEAR(timer().RemainingTime, 15.f, 0.01f);
    // 15 s of play and about 2 s of waiting, with a little to spare.
    run(17.5); // the quarter, then the game-over wait
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_OVER);
    EXPECT_EQ(store->get_int("Earning"), 10);
}

// The autoplay on the simulated service: what a run logs, adverts included.
std::vector<std::string> autoplay_run(Game& g, double seconds) {
    app::Autoplay bot;
    // Cleared first, so the returned lines belong to this run alone and two runs can be compared.
    g.log.clear();
    // 60 steps to the second: 150 s is 9000 steps. The bot acts after each step, on the state that
    // frame left behind.
    for (int i = 0; i < int(seconds * 60); ++i) {
        g.session->step();
        bot.after_frame(g.session->world());
    }
    return g.log.texts();
}

// No consent, so that the bot has to answer the prompt itself, and a fill rate of one half, so
// that the service's random draws matter and the same seed is put to the test.
struct SimulatedAutoplay : Game {
    void SetUp() override {
        scripted_ads = false;
        consent_given = false;
        simulated_ads.fill_rate = 0.5;
        start();
    }
};

TEST_F(SimulatedAutoplay, TheAutoplayAnswersConsentClosesTheInterstitialAndTheSameSeedGivesTheSameRun) {
    const auto first = autoplay_run(*this, 150);
    EXPECT_TRUE(log.contains("Autoplay: press Canvas/GDPR/Dialog/Accept"));
    EXPECT_EQ(store->get_int("GDPR"), 1);
    EXPECT_TRUE(log.contains("Autoplay: look at the advert"));
    EXPECT_TRUE(log.contains("Autoplay: press AdOverlay/Card/Close"));

    // Without this the stored consent and progress of the first run would carry over, and the
    // second would not begin as a first start.
    store->delete_all();
    start();
    // Compares the whole log, so a line that is missing, added or in another place fails the test.
    EXPECT_EQ(autoplay_run(*this, 150), first);
}

TEST_F(Simulated, AtGameOverTheAutoplayWatchesTheVideoToTheEndAndPlaysOn) {
    to_game_over();
    // The bot starts only now, at game over, so the first thing it has to deal with is the video
    // offer.
    app::Autoplay bot;
    bool resumed = false;
    // At most 1200 steps, or 20 s, which leaves room for the 10 s video; the loop stops as soon as
    // play resumes, and a bot that gets stuck fails the check below instead of hanging.
    for (int i = 0; i < 20 * 60 && !resumed; ++i) {
        session->step();
        bot.after_frame(world());
        resumed = gm().gameStatus == GAME_STATUS::GAME_PLAY;
    }
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(log.contains("Autoplay: press Canvas/GameOver/Ins/WatchVideo"));
    EXPECT_TRUE(log.contains("Autoplay: watch the video to the end"));
    EXPECT_FALSE(log.contains("Autoplay: press AdOverlay/Card/Close")) << "a video is not closed early";
    EXPECT_EQ(store->get_int("Earning"), 10);
}

} // namespace
