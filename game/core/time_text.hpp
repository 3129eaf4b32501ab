#pragma once
// "mm:ss" of a time span: minutes and seconds, two digits each; hours and fractions of a
// second left out (3 725 s reads 02:05). A time below zero reads 00:00.

#include <string>

namespace game {

std::string minutes_seconds(double seconds);

} // namespace game
