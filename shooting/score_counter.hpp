#pragma once
// The kit's score: each kill adds score × (distance × 0.1, whole, + 1) × a distance bonus (1;
// 2 above 500; 5 above 1000; 10 above 1500 units). The last and the longest distance show on
// its label for 3 seconds of game time.

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/text.hpp"

namespace shooting {

// The score one kill adds.
std::int64_t kill_score(int score, float distance);

class ScoreCounter : public engine::Component {
public:
    std::string_view type_name() const override { return "ScoreCounter"; }

    engine::Ref<engine::Text> label; // shows the distances; hidden between kills
    float show_seconds = 3.f;

    void add_score(int score, float distance);
    std::int64_t total() const noexcept { return total_; }
    float last_distance() const noexcept { return last_; }
    float longest_distance() const noexcept { return longest_; }
    bool showing() const;

    void on_first_run() override;
    void on_frame() override;

private:
    std::int64_t total_ = 0;
    float last_ = 0, longest_ = 0;
    double show_until_ = -1;
};

} // namespace shooting
