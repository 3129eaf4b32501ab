#pragma once
#include "app/options.hpp"

namespace app {
// Runs what the options ask for; returns the exit code.
int run(const Options& options);
}
