#pragma once
#include "app/options.hpp"

namespace app {
// What the command line asks of the content (a --level the game has); throws
// std::invalid_argument naming the option, as a bad command line.
void check_against_content(const Options& options);

// Runs what the options ask for; returns the exit code.
int run(const Options& options);
}
