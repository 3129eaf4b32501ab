#pragma once
// A coin shower: every tap or click makes a coin (the "coin" template) fly from the touch point
// to the counter `Target`, and the counter's number goes up by one.

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/text.hpp"

namespace game {

class GenerateCoin : public engine::Component {
public:
    engine::Ref<engine::GameObject> Target;
    engine::Ref<engine::Text> Score;
    std::int32_t _score = 5;

    // One more coin: the label shows "{6}" after the first tap.
    void UpdateScore();
    void on_frame() override;
};

} // namespace game
