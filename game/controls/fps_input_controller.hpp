#pragma once
// A controller that only fires: the fire operation for a button, nothing per frame.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "shooting/gun_handler.hpp"
#include "shooting/look_controller.hpp"

namespace game {

class FPSInputController : public engine::Component {
public:
    std::string_view type_name() const override { return "FPSInputController"; }

    engine::Ref<shooting::GunHandler> gunHandler;
    engine::Ref<shooting::LookController> FPSmotor;

    void on_created() override {
        FPSmotor = get_component<shooting::LookController>();
        gunHandler = get_component<shooting::GunHandler>();
    }
    void on_first_run() override;
    void GunShot() {
        if (shooting::GunHandler* h = gunHandler.get()) h->fire();
    }
};

// Turns a shown model by dragging; spins it slowly when nothing drags.
class TouchRotation : public engine::Component {
public:
    std::string_view type_name() const override { return "TouchRotation"; }

    float speed = 10;
    float cameraRotationSpeed = 5;
    float perspectiveZoomSpeed = 0.5f;
    float orthoZoomSpeed = 0.5f;
    bool isZoom = false;

    void on_frame() override;
};

} // namespace game
