#include "game/ui_effects/sprite_animation.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace game {

void SpriteAnimation::on_created() { ThisImage = get_component<engine::Image>(); }

void SpriteAnimation::on_first_run() {
    if (isStartOnAwake) start_routine(StartAnimation());
    // The component goes, not its object: the image keeps the frame it shows.
    if (automaticDestroy) world().destroy(*this, destructionDelay);
}

void SpriteAnimation::show(std::size_t frame) { ThisImage->set_sprite(sprites[frame]); }

engine::Routine SpriteAnimation::StartAnimation() {
    const std::size_t n = sprites.size();
    if (loopType != LoopType::none && loopType != LoopType::loop && loopType != LoopType::pingPong) co_return;
    if (loopType != LoopType::none && n < 2) {
        // Each pass would start the next at once without a wait: play the one pass there is and stop.
        engine::log::warning("SpriteAnimation on " + game_object().path() +
                             ": loop and pingPong need at least two sprites; playing it once");
        co_return;
    }
    for (std::size_t i = 1; i < n; ++i) {
        co_await engine::wait_seconds(frameDuration);
        show(i);
    }
    if (loopType == LoopType::none) co_return;
    if (loopType == LoopType::pingPong) {
        for (std::size_t i = n - 1; i-- > 0;) {
            co_await engine::wait_seconds(frameDuration);
            show(i);
        }
    }
    start_routine(StartAnimation());
}

} // namespace game
