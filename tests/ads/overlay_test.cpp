// What the player sees: the banner in its slot and the full-screen card, whose close control
// a finger presses and which takes the touches meant for the game below.

#include <gtest/gtest.h>

#include <memory>

#include "ads/ad_service.hpp"
#include "ads/ads.hpp"
#include "ads/scripted_backend.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/press.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

using ads::AdFormat;

namespace {

constexpr double frame = 1.0 / 60.0;

// The backend is scripted, so an advert arrives when a test calls fill and not after some delay.
// The world has to stay the first member, since the references below are taken from it while the
// fixture is being built.
struct Overlay : ::testing::Test {
    engine::World world;
    engine::UiSystem& ui = world.system<engine::UiSystem>();
    std::shared_ptr<ads::ScriptedAdBackend> backend = std::make_shared<ads::ScriptedAdBackend>();
    ads::AdService& service = ads::AdService::of(world);

    Overlay() { service.set_backend(backend); }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(frame);
    }
    engine::GameObject* find(const char* path) { return world.find_object(path); }
};

TEST_F(Overlay, ALoadedBannerShowsAtTheTopInTheStandardSizeUntilItsViewIsGone) {
    frames();
    EXPECT_EQ(find("AdOverlay"), nullptr) << "nothing is made before there is something to show";
    auto view = std::make_unique<ads::BannerView>("b", ads::AdSize::banner, ads::AdPosition::top);
    view->load({});
    backend->fill(AdFormat::banner);
    // The answer to the load is delivered during a step, so the banner cannot be looked up before
    // this one.
    frames();
    engine::GameObject* banner = find("AdOverlay/Banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->active_in_hierarchy());
    const engine::Rect r = ui.screen_rect(static_cast<engine::RectTransform&>(banner->transform()));
    EXPECT_FLOAT_EQ(r.width, 320);
    EXPECT_FLOAT_EQ(r.height, 50);
    // This rectangle counts y from the bottom, so the banner reaches from 670 to 720.
    EXPECT_FLOAT_EQ(r.y + r.height, 720) << "against the top edge";
    // Centred on 640 with a width of 320, the banner spans 480 to 800.
    EXPECT_FLOAT_EQ(r.x + r.width / 2, 640);
    view.reset();
    frames();
    // The banner object is switched off and not destroyed, which is why the pointer found earlier
    // can still be read.
    EXPECT_FALSE(banner->active_self());
}

// The same game button is pressed once under the card and once after the card has closed. The
// second press has to count, or the first result could just as well come from a button that never
// works.
TEST_F(Overlay, TheCardCoversTheGameAndItsCloseControlClosesTheAdvert) {
    // A game button under the card.
    engine::GameObject& canvas = world.create_object("Canvas", nullptr, true);
    // Anchors in opposite corners with no extra size stretch the canvas over the whole screen.
    auto& cr = static_cast<engine::RectTransform&>(canvas.transform());
    cr.anchor_min = {0, 0};
    cr.anchor_max = {1, 1};
    cr.size_delta = {0, 0};
    engine::GameObject& b = world.create_object("Play", &canvas.transform(), true);
    b.add_component<engine::Image>();
    int plays = 0;
    auto& play = b.add_component<engine::Button>();
    play.on_click.add_listener([&] { ++plays; });

    ads::RewardBasedVideoAd& video = ads::RewardBasedVideoAd::instance();
    int closed = 0;
    video.on_closed().subscribe([&](const ads::AdEventArgs&) { ++closed; });
    video.load({}, "v");
    backend->fill(AdFormat::rewarded_video);
    frames();
    ASSERT_NE(video.show(), 0u);
    frames();
    engine::GameObject* card = find("AdOverlay/Card");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->active_in_hierarchy());
    // A card without a title gives an empty string here, so the check fails with a readable
    // message instead of following a null pointer.
    EXPECT_EQ(card->transform().find("Title") ? card->transform().find("Title")->game_object().get_component<engine::Text>()->text()
                                             : std::string(),
              "Rewarded video");

    engine::press(play);
    frames(2);
    EXPECT_EQ(plays, 0) << "the card takes the touch";

    engine::GameObject* close = find("AdOverlay/Card/Close");
    ASSERT_NE(close, nullptr);
    engine::press(*close->get_component<engine::Button>());
    frames(3);
    // One press must give exactly one closed event. The card must also be off by now, or it would
    // take the next press on the game button as well.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(card->active_self());
    engine::press(play);
    frames(2);
    EXPECT_EQ(plays, 1);
}

TEST_F(Overlay, StaysAboveAScenesCanvasMadeAfterIt) {
    ads::BannerView view("b", ads::AdSize::banner, ads::AdPosition::top);
    view.load({});
    backend->fill(AdFormat::banner);
    frames();
    world.create_object("Canvas", nullptr, true);
    // The overlay gets one frame to react to the new canvas. If it kept the place it had when it
    // was made, the younger canvas would be the last root.
    frames();
    EXPECT_EQ(world.root_transforms().back()->game_object().name(), "AdOverlay");
}

} // namespace
