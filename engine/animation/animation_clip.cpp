/*
 * Turns JSON into clips and works out the value of a track at a given time. Parsing checks each
 * field as it goes and adds keys through the same two add_key overloads that code can call, so
 * rotation tracks get their per-pair arcs while loading instead of while sampling. Both sampling
 * methods find their place through one shared key search, which relies on key times that never
 * decrease. The two file entry points wrap the parser, fill in a missing clip name and differ in
 * the error type they raise.
 */
#include "engine/animation/animation_clip.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/content_error.hpp"
#include "engine/core/transform.hpp"

namespace engine {

// The words match those from_json accepts for "wrap_mode". A value outside the enum falls past the
// switch and reads as "once".
std::string_view wrap_mode_name(WrapMode m) {
    switch (m) {
    case WrapMode::once:
        return "once";
    case WrapMode::loop:
        return "loop";
    case WrapMode::ping_pong:
        return "ping_pong";
    case WrapMode::clamp_forever:
        return "clamp_forever";
    }
    return "once";
}

namespace {
// What glm::slerp works out from the two keys on every call (the shorter way round).
glm::vec2 arc_between(const glm::quat& a, const glm::quat& b) {
    float c = glm::dot(a, b);
    // q and -q are the same rotation, so the sign is dropped here; sample_rotation negates its
    // second key in the same case, which keeps angle and keys in agreement.
    if (c < 0) c = -c;
    // Nearly equal keys have a sine near zero, which sample_rotation would divide by. Returning
    // here also keeps a dot product rounded above 1 away from acos, which would give NaN.
    if (c > 1.f - glm::epsilon<float>()) return {-1.f, 0.f};
    const float angle = std::acos(c);
    return {angle, std::sin(angle)};
}
} // namespace

void AnimationTrack::add_key(float time, const glm::vec3& value) {
    // The track's property has to be set before its keys go in: it decides whether three numbers
    // are stored as a vector or converted to a quaternion.
    if (property == AnimatedProperty::rotation) {
        add_key(time, quat_from_euler(value));
        return;
    }
    times.push_back(time);
    values.push_back(value);
}

void AnimationTrack::add_key(float time, const glm::quat& rotation) {
    times.push_back(time);
    rotations.push_back(glm::normalize(rotation));
    // Adds an arc only while the list is in step. For the third key there are 3 rotations and 1
    // arc, 1 + 2 == 3, so the arc from key 1 to key 2 goes in. Once rotations were pushed directly
    // the counts stay apart, and sampling notices that.
    if (rotations.size() >= 2 && arcs.size() + 2 == rotations.size())
        arcs.push_back(arc_between(rotations[rotations.size() - 2], rotations.back()));
}

namespace {
// Index of the key at or before t, and the blend towards the next one.
std::size_t locate(const std::vector<float>& times, float t, float& blend) {
    if (times.size() < 2 || t <= times.front()) {
        blend = 0;
        return 0;
    }
    // Holds the last key from its time on. It also guarantees that a key after t exists for the
    // search below.
    if (t >= times.back()) {
        blend = 0;
        return times.size() - 1;
    }
    // upper_bound finds the first key later than t, so the one before it is the start of the span.
    // With times 0, 0.4, 0.8 and t = 0.5 that gives i = 1 and a blend of 0.1 / 0.4 = 0.25. Of two
    // keys at the same time the later one wins, which makes a clean jump.
    std::size_t i = std::size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
    float span = times[i + 1] - times[i];
    blend = span > 0 ? (t - times[i]) / span : 0.f;
    return i;
}
} // namespace

glm::vec3 AnimationTrack::sample_vector(float t) const {
    if (values.empty()) return glm::vec3(0.f);
    float f;
    std::size_t i = locate(times, t, f);
    // A blend of zero can mean the last key, where values[i + 1] would be past the end.
    return f > 0 ? glm::mix(values[i], values[i + 1], f) : values[i];
}

glm::quat AnimationTrack::sample_rotation(float t) const {
    if (rotations.empty()) return glm::quat(1, 0, 0, 0);
    float f;
    std::size_t i = locate(times, t, f);
    if (f <= 0) return rotations[i];
    glm::quat a = rotations[i], b = rotations[i + 1];
    // Brings both keys to the same side so the blend takes the shorter way round.
    if (glm::dot(a, b) < 0) b = -b;
    if (arcs.size() + 1 != rotations.size()) return glm::normalize(glm::slerp(a, b, f)); // keys set by hand
    // glm::slerp with the arc worked out beforehand.
    const glm::vec2 arc = arcs[i];
    if (arc.x < 0) return glm::normalize(glm::quat(glm::mix(a.w, b.w, f), glm::mix(a.x, b.x, f), glm::mix(a.y, b.y, f), glm::mix(a.z, b.z, f)));
    // For keys 90 degrees apart the arc is 0.785 and its sine 0.707; halfway, each key is weighted
    // 0.383 / 0.707 = 0.541.
    return glm::normalize((std::sin((1.f - f) * arc.x) * a + std::sin(f * arc.x) * b) / arc.y);
}

// The reference points into the tracks vector, so adding another track may invalidate it.
AnimationTrack& AnimationClip::add_track(std::string path, AnimatedProperty property) {
    AnimationTrack& t = tracks.emplace_back();
    t.path = std::move(path);
    t.property = property;
    return t;
}

AnimationClip AnimationClip::from_json(const nlohmann::json& data, std::string_view source) {
    AnimationClip clip;
    // Builds the error and leaves the throw to the caller. It reads clip.name when called, so
    // problems found after the name is parsed mention it.
    auto fail = [&](const std::string& where, const std::string& what) -> AnimationDataError {
        std::string who = "animation clip";
        if (!clip.name.empty()) who += " '" + clip.name + "'";
        if (!source.empty()) who += " (" + std::string(source) + ")";
        return AnimationDataError(who + ": " + where + ": " + what);
    };
    if (!data.is_object()) throw fail("top level", "expected an object");
    if (auto it = data.find("name"); it != data.end()) {
        if (!it->is_string()) throw fail("name", "expected text");
        clip.name = it->get<std::string>();
    }
    if (auto it = data.find("wrap_mode"); it != data.end()) {
        // A value that isn't text becomes an empty string, matches no mode and ends in the same
        // error as an unknown word.
        std::string m = it->is_string() ? it->get<std::string>() : std::string();
        if (m == "once")
            clip.wrap_mode = WrapMode::once;
        else if (m == "loop")
            clip.wrap_mode = WrapMode::loop;
        else if (m == "ping_pong")
            clip.wrap_mode = WrapMode::ping_pong;
        else if (m == "clamp_forever")
            clip.wrap_mode = WrapMode::clamp_forever;
        else
            throw fail("wrap_mode", "expected \"once\", \"loop\", \"ping_pong\" or \"clamp_forever\", not " + it->dump());
    }
    auto number = [&](const nlohmann::json& v, const std::string& where) {
        if (!v.is_number()) throw fail(where, "expected a number, not " + v.dump());
        return v.get<float>();
    };

    float last_key = 0;
    if (auto it = data.find("tracks"); it != data.end()) {
        if (!it->is_array()) throw fail("tracks", "expected a list");
        for (std::size_t ti = 0; ti < it->size(); ++ti) {
            const auto& tj = (*it)[ti];
            const std::string at = "tracks[" + std::to_string(ti) + "]";
            if (!tj.is_object()) throw fail(at, "expected an object");
            auto path = tj.find("path");
            if (path == tj.end() || !path->is_string()) throw fail(at + ".path", "expected text");
            auto prop = tj.find("property");
            std::string p = prop != tj.end() && prop->is_string() ? prop->get<std::string>() : std::string();
            AnimatedProperty property;
            if (p == "position")
                property = AnimatedProperty::position;
            else if (p == "rotation")
                property = AnimatedProperty::rotation;
            else if (p == "scale")
                property = AnimatedProperty::scale;
            else
                throw fail(at + ".property", "expected \"position\", \"rotation\" or \"scale\"" +
                                                 (prop != tj.end() ? ", not " + prop->dump() : std::string()));
            AnimationTrack& track = clip.add_track(path->get<std::string>(), property);
            auto keys = tj.find("keys");
            if (keys == tj.end() || !keys->is_array() || keys->empty()) throw fail(at + ".keys", "expected a list of at least one key");
            for (std::size_t ki = 0; ki < keys->size(); ++ki) {
                const auto& kj = (*keys)[ki];
                const std::string kat = at + ".keys[" + std::to_string(ki) + "]";
                if (!kj.is_object()) throw fail(kat, "expected {\"time\": ..., \"value\": [...]}");
                auto time = kj.find("time");
                if (time == kj.end()) throw fail(kat + ".time", "missing");
                float t = number(*time, kat + ".time");
                if (t < 0) throw fail(kat + ".time", "negative");
                // Equal times pass, since they make a jump; a decreasing time would break the
                // binary search in locate.
                if (!track.times.empty() && t < track.times.back()) throw fail(kat + ".time", "earlier than the key before it");
                auto value = kj.find("value");
                const bool rotation = property == AnimatedProperty::rotation;
                if (value == kj.end() || !value->is_array() || !(value->size() == 3 || (rotation && value->size() == 4)))
                    throw fail(kat + ".value", rotation ? "expected 3 numbers (Euler degrees) or 4 (a quaternion x, y, z, w)"
                                                        : "expected 3 numbers");
                float v[4] = {0, 0, 0, 0};
                for (std::size_t c = 0; c < value->size(); ++c)
                    v[c] = number((*value)[c], kat + ".value[" + std::to_string(c) + "]");
                if (value->size() == 4) {
                    // The file order is x, y, z, w, while glm's constructor takes w first.
                    glm::quat q(v[3], v[0], v[1], v[2]);
                    if (glm::length(q) < 1e-6f) throw fail(kat + ".value", "a quaternion of length zero");
                    track.add_key(t, q);
                } else {
                    track.add_key(t, glm::vec3(v[0], v[1], v[2]));
                }
                last_key = std::max(last_key, t);
            }
        }
    }
    if (auto it = data.find("events"); it != data.end()) {
        if (!it->is_array()) throw fail("events", "expected a list");
        for (std::size_t ei = 0; ei < it->size(); ++ei) {
            const auto& ej = (*it)[ei];
            const std::string at = "events[" + std::to_string(ei) + "]";
            if (!ej.is_object()) throw fail(at, "expected an object");
            auto time = ej.find("time");
            auto fn = ej.find("function");
            if (time == ej.end()) throw fail(at + ".time", "missing");
            if (fn == ej.end() || !fn->is_string() || fn->get<std::string>().empty()) throw fail(at + ".function", "expected a handler name");
            clip.events.push_back({number(*time, at + ".time"), fn->get<std::string>()});
        }
        // Stable, so events at the same time keep their order in the file.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    // The latest key of any track is the default. An explicit length may be longer, in which case
    // tracks hold their last key for the rest.
    clip.length = last_key;
    if (auto it = data.find("length"); it != data.end()) {
        clip.length = number(*it, "length");
        if (clip.length < 0) throw fail("length", "negative");
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::load_file(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw AnimationDataError("animation clip (" + file.string() + "): cannot open the file");
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value and is reported as AnimationDataError.
    nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    if (data.is_discarded()) throw AnimationDataError("animation clip (" + file.string() + "): not valid JSON");
    auto clip = std::make_shared<AnimationClip>(from_json(data, file.string()));
    if (clip->name.empty()) clip->name = file.stem().string();
    return clip;
}

std::shared_ptr<const void> read_animation_asset(const AssetFile& f) {
    try {
        auto clip = std::make_shared<AnimationClip>(AnimationClip::from_json(*f.doc, f.file.string()));
        // A clip loaded as "deer/run" with no name of its own is called "run".
        if (clip->name.empty()) clip->name = std::filesystem::path(f.name).filename().string();
        clip->resource_name = f.name;
        return std::shared_ptr<const AnimationClip>(std::move(clip));
    } catch (const AnimationDataError& e) {
        // Only clip data errors are translated; other exceptions pass through unchanged.
        throw ContentError(ContentProblem{f.file.string(), "", "", e.what()});
    }
}

} // namespace engine
