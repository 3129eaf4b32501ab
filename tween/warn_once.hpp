#pragma once
// One warning per unknown stored number, however often the scene data asks for it.

#include <cstdint>

namespace tween::detail {
void warn_once(const char* numbering, std::int32_t number, const char* fallback);
}
