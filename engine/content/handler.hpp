#pragma once
// Public handlers of a component type, called by name from scene data: control events,
// send_message and animation events. A handler takes no argument or one int, float, bool,
// 3-vector, colour or text.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/color.hpp"

namespace engine {

class Component;

using HandlerArg = std::variant<std::monostate, int, float, bool, glm::vec3, Color, std::string>;

// In the order of the HandlerArg alternatives.
enum class ArgKind : std::uint8_t { none, integer, real, boolean, vec3, color, text };

inline ArgKind kind_of(const HandlerArg& a) noexcept { return static_cast<ArgKind>(a.index()); }
std::string_view arg_kind_name(ArgKind kind);

template <class A>
constexpr ArgKind arg_kind_for() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, int>) return ArgKind::integer;
    else if constexpr (std::is_same_v<D, float>) return ArgKind::real;
    else if constexpr (std::is_same_v<D, bool>) return ArgKind::boolean;
    else if constexpr (std::is_same_v<D, glm::vec3>) return ArgKind::vec3;
    else if constexpr (std::is_same_v<D, Color>) return ArgKind::color;
    else if constexpr (std::is_same_v<D, std::string>) return ArgKind::text;
    else static_assert(sizeof(D) == 0, "a handler takes no argument or one int, float, bool, glm::vec3, Color or std::string");
}

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::none;
    // Receives the component the handler belongs to and an argument of kind `arg`.
    std::function<void(Component&, const HandlerArg&)> call;
};

// Scene-file form of an argument: a number, a bool, [x, y, z], [r, g, b(, a)] or "#rrggbb(aa)",
// a string. Returns false when the value does not fit the kind.
bool handler_arg_from_json(const nlohmann::json& value, ArgKind kind, HandlerArg& out);
nlohmann::json handler_arg_to_json(const HandlerArg& arg);

} // namespace engine
