#pragma once
// Writes the first-run progress and runs the one-time upgrade pass when it first runs.

#include "engine/core/component.hpp"

namespace game {

class InitPreferences : public engine::Component {
public:
    void on_first_run() override;
};

// The two steps on their own, for the component and for tests.
void initialise_first_run();
void upgrade_1_4();

} // namespace game
