#include "game/gameplay/generate_coin.hpp"

#include <string>

#include "engine/content/resources.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "game/widgets/actor.hpp"
#include "game/widgets/screen_space.hpp"

namespace game {

void GenerateCoin::on_frame() {
    engine::Input& input = world().system<engine::Input>();
    // The frame the primary button (a tap, on a phone) went down: two in one frame count once.
    if (!input.mouse_button_down(0)) return;
    // Without the template (one warning names it) there is no coin to count.
    auto coin = engine::Resources::get().load_template("coin");
    if (!coin) return;
    {
        engine::GameObject& copy = world().instantiate(*coin);
        // The touch point in the canvas's world space, so the coin starts under the finger.
        const glm::vec2 touch = input.mouse_position();
        const glm::vec3 from = canvas_world_from_screen(transform(), {touch.x, touch.y, 0.f});
        const glm::vec3 to = Target ? Target->transform().position() : transform().position();
        copy.add_component<Actor>().DoPositionTween(from, to, 1.f, 0.f, tween::TweenEase::easeInExpo);
        // Its position values become its local position under this object.
        copy.transform().set_parent(&transform(), false);
    }
    UpdateScore();
}

void GenerateCoin::UpdateScore() {
    _score += 1;
    if (Score) Score->set_text("{" + std::to_string(_score) + "}");
}

} // namespace game
