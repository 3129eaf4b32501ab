#pragma once
// Small components the level scenes attach to objects: a billboard that faces its target,
// black paint for an emptied health bar, animator stops for dead animals, a random voice and
// a self-destroy handler for animation events. None reads or writes the game state.

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/slider.hpp"

namespace game {

class BillBoard : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    void on_frame() override;
};

// Paints its object's material black once the slider is empty; a refill does not undo it.
class blackmaterial : public engine::Component {
public:
    engine::Ref<engine::Slider> ss;
    void on_frame() override;
};

// Stops the animator on its own object once Enemy is no longer active; never starts it again.
class TurnAnimatorOff : public engine::Component {
public:
    engine::Ref<engine::GameObject> Enemy;
    void on_frame() override;
};

// Stops the animator on its own object while the Health slider is empty.
class TurnAnimOff : public engine::Component {
public:
    engine::Ref<engine::Slider> Health;
    void on_frame() override;
};

class TurnAnimOff1 : public engine::Component {
public:
    engine::Ref<engine::Slider> Health;
    void on_frame() override;
};

// Each enabling plays one of its clips, picked at random, on randomSound.
class RandomVoice : public engine::Component {
public:
    engine::Ref<engine::AudioSource> randomSound;
    std::vector<std::shared_ptr<const engine::AudioClip>> audioSources;
    void on_enabled() override;
};

class DestroyMe : public engine::Component {
public:
    // Bound to an animation event or a control: the object goes at the end of the frame.
    void ItsDestroyTime();
};

} // namespace game
