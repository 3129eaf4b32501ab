#pragma once
// Camera effects of the level scenes: a short rotation shake of the main camera, and a keeper
// of the follow camera's distance that pulls the camera in while something blocks its view of
// the player and lets it out again once it has moved clear.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/render/follow_camera.hpp"

namespace game {

class MainCamera : public engine::Component {
public:
    // 3 degrees about x and 5 about y, dying down over half a second; bound in scene data.
    void ShakeCamera();
};

class VeiwTester : public engine::Component {
public:
    std::string objectTagToSee = "Player";
    float minimumDistance = 2;
    float maximumDistance = 6.5f;
    float smoothTime = 0.3f;
    float velocity = 100; // the carried speed of the distance smoothing
    glm::vec3 interruptedPoint{0};

    engine::FollowCamera* FollowBehavoiur() const { return follow_.get(); }
    void SetFollowBehavoiur(engine::FollowCamera* f) { follow_ = f; }

    void on_created() override;
    void on_frame() override;

private:
    engine::Ref<engine::FollowCamera> follow_;
};

} // namespace game
