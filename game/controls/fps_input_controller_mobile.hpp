#pragma once
// The touch controls on the player's rig: a drag on the left 60 % of the screen turns the view,
// the zoom slider picks the scope magnification, the fire button fires. The game's scope rule
// goes into the gun handler's zoom toggle from here.

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/sprite.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/gun_handler.hpp"
#include "shooting/look_controller.hpp"
#include "shooting/touch_pad.hpp"

namespace game {

class FPSInputControllerMobile : public engine::Component {
public:
    std::string_view type_name() const override { return "FPSInputControllerMobile"; }

    engine::Ref<shooting::GunHandler> gunHandler;
    engine::Ref<shooting::LookController> FPSmotor;
    engine::Ref<engine::Slider> zoomSlider;
    engine::Ref<shooting::TouchPad> touchAim;
    engine::Ref<shooting::TouchPad> touchShoot;
    engine::Ref<shooting::TouchPad> touchZoom;
    std::shared_ptr<const engine::Sprite> ImgButton;
    float TouchSensMult = 0.05f;

    void on_created() override;
    void on_first_run() override;
    void on_frame() override;
    // The look pad's upkeep every frame, and its ring unless the bullet camera has the view,
    // a mouse looks (the desktop holds the pointer) or the scope is up.
    void on_gui() override;
    bool ring_shown() const;

    void DrawTouch();
    void SetZoom();
    void OnShootButton();
    float ZoomFactor() const;

private:
    engine::Ref<shooting::ActionCamera> action_camera_;
    bool looked_for_camera_ = false;
};

// Round to nearest, halves to even: 1.5 -> 2, 2.5 -> 2, -0.5 -> 0.
int zoom_index_for(float slider_value);
// "n x" from the slider value: its whole part plus 2.
std::string zoom_label_for(float slider_value);

} // namespace game
