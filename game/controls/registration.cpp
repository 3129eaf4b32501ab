/*
 * Makes the control components known to the type registry under string names, with the fields and
 * handlers that can be reached by name. One function does it all and also installs the hook that
 * refreshes the animals-left counter. The strings are separate from the C++ names: renaming a
 * member in code leaves its key as it was, and changing a key cuts off whatever still uses the old
 * one.
 */
#include "game/controls/registration.hpp"

#include "engine/content/type_registry.hpp"
#include "game/controls/action_camera_rules.hpp"
#include "game/controls/action_fade.hpp"
#include "game/controls/briefing.hpp"
#include "game/controls/fps_input_controller.hpp"
#include "game/controls/fps_input_controller_mobile.hpp"
#include "game/controls/gameplay_ui.hpp"
#include "game/controls/hit_marker.hpp"
#include "game/controls/hunt_readouts.hpp"
#include "game/controls/kill_banner.hpp"
#include "game/controls/mini_map.hpp"
#include "game/core/game_manager.hpp"
#include "game/gameplay/hunt_hooks.hpp"
#include "game/screens/ui_manager.hpp"

namespace game {

void register_control_types(engine::TypeRegistry& r) {
    // Gives code that knows only the hook a way to refresh the counter without including the
    // overlay. The UI and its screen are looked up at each call and not captured, so no stale
    // pointer is kept, and a call made when either is absent does nothing. Assigning here replaces
    // a hook set earlier.
    enemies_left_changed_hook = [] {
        if (UIManager* ui = GameManager::UI.get())
            if (auto* overlay = ui->GetUI<GamePlayUI>(SCREEN_NAME::GAME_PLAY)) overlay->ShowEnemiesLeft();
    };
    // No fields are listed, since on_created finds the overlay's parts in the scene.
    // DisableMiniMap has an empty body, so calling it by name has no effect.
    r.add<GamePlayUI>("GamePlayUI")
        .base<UIScreen>()
        .handler("OnPauseButton", &GamePlayUI::OnPauseButton)
        .handler("DisableMiniMap", &GamePlayUI::DisableMiniMap);
    // The member pointers are checked by the compiler, so a removed member breaks the build here;
    // a misspelt string does not.
    r.add<FPSInputControllerMobile>("FPSInputControllerMobile")
        .field("zoomSlider", &FPSInputControllerMobile::zoomSlider)
        .field("touchAim", &FPSInputControllerMobile::touchAim)
        .field("touchShoot", &FPSInputControllerMobile::touchShoot)
        .field("touchZoom", &FPSInputControllerMobile::touchZoom)
        .field("ImgButton", &FPSInputControllerMobile::ImgButton)
        .field("TouchSensMult", &FPSInputControllerMobile::TouchSensMult)
        .handler("SetZoom", &FPSInputControllerMobile::SetZoom)
        .handler("OnShootButton", &FPSInputControllerMobile::OnShootButton)
        .handler("DrawTouch", &FPSInputControllerMobile::DrawTouch);
    r.add<FPSInputController>("FPSInputController").handler("GunShot", &FPSInputController::GunShot);
    r.add<TouchRotation>("TouchRotation")
        .field("speed", &TouchRotation::speed)
        .field("cameraRotationSpeed", &TouchRotation::cameraRotationSpeed)
        .field("perspectiveZoomSpeed", &TouchRotation::perspectiveZoomSpeed)
        .field("orthoZoomSpeed", &TouchRotation::orthoZoomSpeed)
        .field("isZoom", &TouchRotation::isZoom);
    r.add<ActionCameraRules>("ActionCameraRules");
    r.add<FadeDuringAction>("FadeDuringAction")
        .field("fadedAlpha", &FadeDuringAction::fadedAlpha)
        .field("fadeSeconds", &FadeDuringAction::fadeSeconds);
    // Each of the four references is tested before use, so one left unset only drops its own
    // readout. The tolerance is in degrees, the settling time in real seconds.
    r.add<HuntReadouts>("HuntReadouts")
        .field("windLabel", &HuntReadouts::windLabel)
        .field("windArrow", &HuntReadouts::windArrow)
        .field("rangeLabel", &HuntReadouts::rangeLabel)
        .field("centreMark", &HuntReadouts::centreMark)
        .field("aimTolerance", &HuntReadouts::aimTolerance)
        .field("settleSeconds", &HuntReadouts::settleSeconds);
    // showSeconds is also a key of KillBanner; each is bound to its own class's member, with
    // defaults of 0.3 and 1.5.
    r.add<HitMarker>("HitMarker")
        .field("bodyMarker", &HitMarker::bodyMarker)
        .field("headMarker", &HitMarker::headMarker)
        .field("showSeconds", &HitMarker::showSeconds);
    // slideSeconds is spent at both ends within showSeconds, so the defaults leave 1.5 - 2 x 0.25
    // = 1 s at rest. Keep showSeconds at twice slideSeconds or more, or the slide out begins part
    // way along.
    r.add<KillBanner>("KillBanner")
        .field("banner", &KillBanner::banner)
        .field("label", &KillBanner::label)
        .field("pointsLabel", &KillBanner::pointsLabel)
        .field("showSeconds", &KillBanner::showSeconds)
        .field("slideSeconds", &KillBanner::slideSeconds)
        .field("pointsSeconds", &KillBanner::pointsSeconds);
    // The length of animalMarks caps how many animals show at once. Span must stay above zero, as
    // map_point divides by it. The cost of a redraw grows with the square of GroundPixels: 128
    // samples 16384 spots, 256 four times as many, and values under 8 are raised to 8.
    r.add<MiniMap>("MiniMap")
        .field("panel", &MiniMap::panel)
        .field("ground", &MiniMap::ground)
        .field("playerMark", &MiniMap::playerMark)
        .field("viewCone", &MiniMap::viewCone)
        .field("animalMarks", &MiniMap::animalMarks)
        .field("Span", &MiniMap::Span)
        .field("GroundPixels", &MiniMap::GroundPixels)
        .handler("ToggleMiniMap", &MiniMap::ToggleMiniMap);
    r.add<Briefing>("Briefing")
        .field("label", &Briefing::label)
        .field("okButton", &Briefing::okButton)
        .field("freeRideStory", &Briefing::freeRideStory)
        .field("letterPause", &Briefing::letterPause)
        .field("readSeconds", &Briefing::readSeconds)
        .handler("Dismiss", &Briefing::Dismiss);
}

} // namespace game
