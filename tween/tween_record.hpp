#pragma once
// How the tween system stores one tween: a record in start order with what a frame needs,
// and a slot behind each handle with what is needed only now and then.

#include <cstdint>
#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "tween/ease.hpp"
#include "tween/small_function.hpp"
#include "tween/tween_handle.hpp"

namespace tween::detail {

enum class Kind : std::uint8_t { value_real, value_vec3, value_color, move, scale, rotate, rotate_around, color, alpha, shake };

constexpr bool is_value(Kind k) noexcept { return k <= Kind::value_color; }

enum Flags : std::uint8_t {
    started = 1,
    dead = 2,
    timed_stop = 4,
    has_start = 8,
    // A rotation to Euler angles where two stay at zero: the one that moves, counted from 1
    // (a spin about one axis needs one sine, not three).
    one_axis = 16 | 32,
    // A turn about an axis from no rotation: what it writes is the turn alone.
    unturned_base = 64,
};
constexpr int one_axis_shift = 4;

struct ValueData {
    glm::vec4 from, to;
    engine::GameObject* owner;
};
struct VecData { // move, scale, rotate (Euler degrees)
    engine::Transform* target;
    glm::vec3 from, to;
};
struct TurnData {
    engine::Transform* target;
    glm::quat base;
    glm::vec3 axis;
    float degrees;
};
struct ColorData {
    engine::Image* target;
    glm::vec4 from, to;
};
struct AlphaData {
    engine::CanvasGroup* target;
    float from, to;
};
struct ShakeData {
    engine::Transform* target;
    glm::quat start;
    glm::vec3 strength;
    std::uint32_t random;
};
union Data {
    ValueData value;
    VecData vec;
    TurnData turn;
    ColorData color;
    AlphaData alpha;
    ShakeData shake;
};
static_assert(std::is_trivially_copyable_v<Data>);

// Hot fields first; 96 bytes, so ten thousand tweens stream from the core's own cache.
struct Record {
    float t = 0; // seconds into the current pass; negative while the delay runs
    float duration = 0;
    std::int32_t passes_done = 0;
    std::int32_t passes = 1; // -1: without end
    std::uint32_t slot = 0;
    float inv_duration = 0;  // 1 / duration, 0 for a zero-length pass
    std::uint32_t owner = 0; // entry of the object whose destruction ends it, in the owner table
    Kind kind = Kind::value_real;
    Curve curve = default_curve;
    Repeat repeat = Repeat::once;
    std::uint8_t flags = 0;
    Data data{};
    SmallStep step;
};
static_assert(sizeof(Record) <= 96);

struct Slot {
    std::uint32_t generation = 1;
    std::uint32_t index = 0; // into incoming_ while staged, else into records_
    bool used = false;
    bool staged = false;
    float stop_in = 0;
    Action on_complete;
    Action on_start;
};


inline engine::Component* target_of(const Record& r) {
    switch (r.kind) {
    case Kind::move:
    case Kind::scale:
    case Kind::rotate: return r.data.vec.target;
    case Kind::rotate_around: return r.data.turn.target;
    case Kind::color: return r.data.color.target;
    case Kind::alpha: return r.data.alpha.target;
    case Kind::shake: return r.data.shake.target;
    default: return nullptr;
    }
}

// Only while the owner is alive.
inline engine::GameObject* owner_of(const Record& r) {
    if (detail::is_value(r.kind)) return r.data.value.owner;
    return &target_of(r)->game_object();
}

// The object whose destruction ends the tween: the owner of a value tween, the component an
// object tween drives.
inline engine::Object* lifetime_of(const Record& r) {
    if (detail::is_value(r.kind)) return r.data.value.owner;
    return target_of(r);
}

// One object that tweens depend on. Tweens name their entry, so a frame checks each object
// once, however many tweens it has.
struct OwnerEntry {
    std::uint32_t slot = 0, generation = 0; // the object's
    std::uint32_t tweens = 0;               // records naming this entry
    bool live = false;                      // as of the start of this tween phase
};

// Durations and delays: negative, NaN and absurd values count as none.
inline float clean_seconds(double s) { return s > 0 && s < 1e30 ? float(s) : 0.f; }

} // namespace tween::detail
