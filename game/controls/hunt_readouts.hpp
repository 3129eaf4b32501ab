#pragma once
// Readouts on the gameplay overlay: the wind of the level being played (its strength, the
// length of `WindSpeed`, and an arrow turned to where it blows as the player faces), while
// the scope is up the range to whatever lies under the crosshair ("Range 312 m"), and a
// small mark at the centre of the view while it is not.
//
// The range reads what the aim is on, steadily: an animal's part within `aimTolerance`
// degrees of the line of sight counts as under the crosshair (the scope's sway and the gaps
// between legs no longer flip it to the ground behind), and a jump of the reading (more than
// 2 m and 5 %, or to nothing) shows only once it has held for `settleSeconds` of real time;
// smaller changes, an animal walking, show at once.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/text.hpp"

namespace shooting {
class ActionCamera;
}

namespace game {

class AS_Environment;

class HuntReadouts : public engine::Component {
public:
    std::string_view type_name() const override { return "HuntReadouts"; }

    engine::Ref<engine::Text> windLabel;
    engine::Ref<engine::GameObject> windArrow;
    engine::Ref<engine::Text> rangeLabel;
    engine::Ref<engine::GameObject> centreMark;
    float aimTolerance = 0.4f;  // degrees
    float settleSeconds = 0.3f;

    void on_frame() override;

    // The whole metres to what the aim is on now, or -1 for nothing within the camera's reach.
    int measure_range() const;

private:
    const AS_Environment* environment();

    engine::Ref<AS_Environment> environment_; // the level's, found once it is active
    engine::Ref<shooting::ActionCamera> action_camera_;
    bool looked_for_camera_ = false;
    int shown_wind_ = -1, shown_range_ = -1; // tenths and whole units, to rewrite only on change
    int pending_range_ = -1;  // a jump waiting to hold
    double pending_since_ = -1;
};

} // namespace game
