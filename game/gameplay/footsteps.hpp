#pragma once
// An animal's steps, heard while it moves: one of `clips`, picked at random, for every
// `Stride` metres its object covers on the ground, on `source` (the object's own when unset),
// which the scene positions and fades with distance. A jump of more than `Teleport` metres in
// one frame (the level placing it) is no walk.

#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/audio/audio_system.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace game {

class Footsteps : public engine::Component {
public:
    std::string_view type_name() const override { return "Footsteps"; }

    engine::ClipList clips;
    engine::Ref<engine::AudioSource> source;
    float Stride = 1.4f;
    float Volume = 1.f;
    float Teleport = 5.f;

    void on_first_run() override;
    void on_enabled() override;
    void on_frame() override;

    std::size_t steps() const noexcept { return steps_; } // heard since it was made

private:
    glm::vec3 last_{0.f};
    float walked_ = 0;
    std::size_t steps_ = 0;
};

} // namespace game
