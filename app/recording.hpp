#pragma once
// A run's input, frame by frame, so a run can be played again exactly: with the same seed, the
// same adverts, the same stored progress at the start and the fixed clock, the same events at
// the same frames give the same log and the same store. The file is text, a line an event:
//
//   brannoch-input 2
//   seed 24301
//   ads 1 0.9                    (the simulated adverts: seconds a load takes, fill rate)
//   level 3                      (only when the run started with --level)
//   frames 9000                  (how many frames the run lasted)
//   start LEVEL 4                (a line for every key the store held as the run began)
//   120 touch_down 1000 640.5 360
//   121 touch_up 1000 640.5 360
//   300 key_down 0 0 0 space
//   end LEVEL 6                  (a line for every key the store held at the last frame)
//
// Each event line is: frame, kind, id (touch or mouse button), x, y (pixels from the bottom
// left), and for keys the key's name. Frames stop at `max_frame`, 24 hours of the 60 Hz clock.
// Version 1 files (seed, level and events only) still load: they carry no adverts, start or
// end, and replay on the defaults without a check of how they ended.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/simulated_backend.hpp"

#include "engine/input/input.hpp"
#include "engine/input/input_source.hpp"
#include "engine/input/key.hpp"

namespace engine {
class World;
}

namespace app {

struct InputRecording {
    struct Entry {
        std::uint64_t frame = 0;
        engine::InputEvent event;
    };

    using Keys = std::vector<std::pair<std::string, std::int32_t>>;
    static constexpr std::uint64_t max_frame = 24ull * 60 * 60 * 60;

    std::uint32_t seed = 0;
    int level = 0;
    ads::SimulatedAdSettings ads;
    std::optional<std::uint64_t> frames; // the run's length; absent in version 1 files
    Keys start;                          // the store as the run began, sorted by key
    std::optional<Keys> end;             // the store at the last frame; absent in version 1 files
    std::vector<Entry> entries;

    // Records every new event of `input` from now on (the recording must outlive it).
    void attach(engine::Input& input);
    // Throws std::runtime_error naming the file.
    void save(const std::filesystem::path& file) const;
    // Throws std::runtime_error naming the file and the line.
    static InputRecording load(const std::filesystem::path& file);
    std::uint64_t last_frame() const noexcept { return entries.empty() ? 0 : entries.back().frame; }
};

// The keys whose values differ between what a recording holds and what a replay found, in key
// order, each as "KEY recorded A, replayed B" ("none" for a key one side lacks); `recorded`
// and `replayed` name the two sides in other words where they fit better.
std::vector<std::string> differences(const InputRecording::Keys& recorded, const InputRecording::Keys& replayed,
                                     const std::string& recorded_side = "recorded",
                                     const std::string& replayed_side = "replayed");

// Hands the recorded events to the input at their frames.
class ReplaySource final : public engine::InputSource {
public:
    ReplaySource(const InputRecording& recording, const engine::World& world) : recording_(recording), world_(world) {}
    void poll(std::vector<engine::InputEvent>& out) override;
    bool finished() const noexcept { return next_ >= recording_.entries.size(); }

private:
    const InputRecording& recording_;
    const engine::World& world_;
    std::size_t next_ = 0;
};

// A short hand-written script of a player's moves, for demos and tests, one step a line:
//
//   wait 4                      seconds of the run
//   press Canvas/MainMenu/Play  a control by its path
//   tap 640 360                 a finger down and up at a point (pixels from the bottom left)
//   drag 300 360 420 360 0.5    a finger from one point to another over that many seconds
//   key space                   a key pressed and let go
//
// Lines starting with # are comments. Steps run one after the other; a step that cannot run
// (a path with no control) is logged and skipped.
class InputScript {
public:
    // Throws std::runtime_error naming the file and the line.
    static InputScript load(const std::filesystem::path& file);
    void after_frame(engine::World& world);
    bool finished() const noexcept { return next_ >= steps_.size() && !dragging_; }

private:
    struct Step {
        enum class Kind { wait, press, tap, drag, key } kind = Kind::wait;
        double seconds = 0;
        std::string path;
        glm::vec2 from{0.f}, to{0.f};
        engine::Key key = engine::Key::unknown;
        int line = 0;
    };
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    double wait_until_ = -1;
    bool dragging_ = false, key_held_ = false;
    int drag_id_ = 0;
    double drag_start_ = 0;
    Step drag_;
};

} // namespace app
