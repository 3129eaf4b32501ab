#pragma once
// A clip: key-framed local position, rotation and scale of an object's parts, addressed by
// their path below the animated object ("" is the object itself, "Head", "Legs/FrontLeft").
// Clips are data, read from JSON:
//
//   {"name": "Run", "length": 0.8, "wrap_mode": "loop",
//    "tracks": [{"path": "Legs/FrontLeft", "property": "rotation",
//                "keys": [{"time": 0, "value": [30, 0, 0]}, {"time": 0.4, "value": [-30, 0, 0]}]}],
//    "events": [{"time": 0.8, "function": "ItsDestroyTime"}]}
//
// Rotation values are Euler degrees (z, then x, then y), or four numbers for a quaternion
// (x, y, z, w); between keys rotations take the shorter way. "length" defaults to the last key.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/content/asset_kind.hpp"

namespace engine {

enum class WrapMode : std::uint8_t { once, loop, ping_pong, clamp_forever };

std::string_view wrap_mode_name(WrapMode m);

enum class AnimatedProperty : std::uint8_t { position, rotation, scale };

struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::position;
    std::vector<float> times;      // not decreasing
    std::vector<glm::vec3> values; // position and scale
    std::vector<glm::quat> rotations;
    // Per pair of neighbouring rotation keys, the arc between them and its sine (an arc below
    // zero: near enough to blend straight), worked out once as keys are added.
    std::vector<glm::vec2> arcs;

    // Keys go in through these, which keep `arcs` current.
    void add_key(float time, const glm::vec3& value); // Euler degrees for rotation
    void add_key(float time, const glm::quat& rotation);
    glm::vec3 sample_vector(float time) const;
    glm::quat sample_rotation(float time) const;
};

// A named call at a time of the clip; the player hands it to its event handler.
struct AnimationEvent {
    float time = 0;
    std::string function;
};

// Bad clip data; the message names the clip, the source and the key.
class AnimationDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AnimationClip {
    std::string name;
    std::string resource_name; // when read from resources: the name it was loaded by
    float length = 0;
    WrapMode wrap_mode = WrapMode::once;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events; // by time

    AnimationTrack& add_track(std::string path, AnimatedProperty property);

    // `source` (a file name) goes into error messages.
    static AnimationClip from_json(const nlohmann::json& data, std::string_view source = {});
    static std::shared_ptr<AnimationClip> load_file(const std::filesystem::path& file);
};

// Clips as resources: name.anim, the JSON above. A clip without a "name" takes the last part
// of its resource name.
std::shared_ptr<const void> read_animation_asset(const AssetFile& file);
inline constexpr AssetKind animation_asset{"animation clip", ".anim", true, false, &read_animation_asset};

template <>
struct AssetTraits<AnimationClip> {
    static constexpr const AssetKind& kind = animation_asset;
    static std::string name_of(const AnimationClip& c) { return c.resource_name.empty() ? c.name : c.resource_name; }
};

} // namespace engine
