/*
 * Small reactions that mostly work by polling: the frame handlers test a slider or another object
 * and act on their own object, keeping no record of having done so, so the action repeats while
 * the condition holds. RandomVoice acts on being enabled, and DestroyMe when it is called.
 */
#include "game/gameplay/small_behaviours.hpp"

#include "engine/animation/animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace game {

namespace {
void stop_animator(engine::Component& self) {
    if (auto* animator = self.get_component<engine::Animator>()) animator->set_enabled(false);
}
} // namespace

void BillBoard::on_frame() {
    if (engine::GameObject* t = target.get()) transform().look_at(t->transform().position());
}

void blackmaterial::on_frame() {
    if (ss->value() > 0) return;
    if (auto* r = get_component<engine::MeshRenderer>()) r->material.set_color("_Color", engine::Color::black());
}

// An unset Enemy leaves the animator alone; the reference must lead to an object that is inactive.
void TurnAnimatorOff::on_frame() {
    if (engine::GameObject* e = Enemy.get(); e && !e->active_in_hierarchy()) stop_animator(*this);
}

void TurnAnimOff::on_frame() {
    if (Health->value() <= 0) stop_animator(*this);
}

void TurnAnimOff1::on_frame() {
    if (Health->value() <= 0) stop_animator(*this);
}

void RandomVoice::on_enabled() {
    if (audioSources.empty()) {
        engine::log::error("RandomVoice on " + game_object().path() + " has no clips in audioSources");
        return;
    }
    // Relies on range leaving out its upper bound: three clips give 0 to 2.
    const int i = world().system<engine::Random>().range(0, int(audioSources.size()));
    randomSound->clip = audioSources[std::size_t(i)];
    randomSound->play();
}

void DestroyMe::ItsDestroyTime() { world().destroy(game_object()); }

} // namespace game
