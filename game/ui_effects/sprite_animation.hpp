#pragma once
// Frame-by-frame animation of the image on its own object: swaps the image's sprite every
// frameDuration seconds, once, in a loop or back and forth.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/sprite.hpp"

namespace game {

class SpriteAnimation : public engine::Component {
public:
    enum class LoopType : std::int32_t { none = 0, loop = 1, pingPong = 2 };

    std::vector<std::shared_ptr<const engine::Sprite>> sprites;
    float frameDuration = 0;
    LoopType loopType = LoopType::none;
    bool isStartOnAwake = true;
    bool automaticDestroy = false;
    float destructionDelay = 5;
    engine::Ref<engine::Image> ThisImage;

    // The playing routine; whoever calls it starts it on this component.
    engine::Routine StartAnimation();

    void on_created() override;
    void on_first_run() override;

private:
    void show(std::size_t frame);
};

} // namespace game
