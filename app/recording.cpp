/*
 * Turns a run's input into text and back, and feeds stored or hand-written input to the engine.
 * While attached, a recording gathers events through a callback; save writes them with the run's
 * settings and stored keys, and load checks each line as it rebuilds the same structure.
 * ReplaySource then hands the entries out by the world's frame count, and differences compares the
 * stored keys of two runs. InputScript is separate: its steps are timed by the world's real time,
 * and after_frame injects their events into the input.
 */
#include "app/recording.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/world.hpp"
#include "engine/input/key.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/press.hpp"
#include "engine/ui/selectable.hpp"

namespace app {

namespace {

using Type = engine::InputEvent::Type;

struct Kind {
    Type type;
    const char* name;
};
// These names are the words of the file format: save writes them and load looks them up, so
// renaming one makes existing recordings unreadable. An event type needs a row here to survive a
// save and a load.
constexpr Kind kinds[] = {{Type::touch_down, "touch_down"}, {Type::touch_move, "touch_move"},
                          {Type::touch_up, "touch_up"},     {Type::touch_cancel, "touch_cancel"},
                          {Type::mouse_move, "mouse_move"}, {Type::mouse_down, "mouse_down"},
                          {Type::mouse_up, "mouse_up"},     {Type::key_down, "key_down"},
                          {Type::key_up, "key_up"}};

const char* name_of(Type t) {
    for (const Kind& k : kinds)
        if (k.type == t) return k.name;
    // A type with no row is written as "?", which type_of does not find, so load refuses that
    // line.
    return "?";
}

// On failure `out` keeps its old value; the caller must look at the result before using it.
bool type_of(const std::string& name, Type& out) {
    for (const Kind& k : kinds)
        if (name == k.name) {
            out = k.type;
            return true;
        }
    return false;
}

// Input files are short texts; anything bigger is a mistake (a device, a wrong file), refused
// before it fills the memory.
constexpr std::size_t largest_input_file = std::size_t(64) << 20;

// Both loaders read through here; `what` completes the error messages, so it has to read well
// after "cannot read" and "too big for".
std::string read_input_file(const std::filesystem::path& file, const char* what) {
    std::error_code error;
    // The error_code overload keeps a failed lookup from throwing here, so a missing file goes on
    // to the open below and gets its message. Folders are tested first because on some platforms a
    // stream opens one and fails only when read.
    if (std::filesystem::is_directory(file, error))
        throw std::runtime_error(file.string() + ": a folder, not " + what);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot read " + what);
    std::string text;
    char chunk[65536];
    // Read to the end rather than trust the size: a pipe or a device has none.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        // The last read is usually short and sets the fail state, yet gcount still tells how much
        // arrived. A file of 100000 bytes gives 65536, then 34464, then 0, which ends the loop.
        text.append(chunk, std::size_t(in.gcount()));
        if (text.size() > largest_input_file)
            throw std::runtime_error(file.string() + ": larger than 64 MiB, too big for " + what);
    }
    // Reaching the end sets only the eof and fail bits; bad means the reading itself broke, so a
    // partial text is not taken for a whole one.
    if (in.bad()) throw std::runtime_error(file.string() + ": cannot read " + what);
    return text;
}

// The input's callback takes a plain context pointer, which attach sets to the recording. Entries
// are appended as they arrive, so their order within a frame is kept.
void record(void* context, std::uint64_t frame, const engine::InputEvent& e) {
    static_cast<InputRecording*>(context)->entries.push_back({frame, e});
}

} // namespace

// The callback holds this object's address, so a recording must not be moved or copied elsewhere
// in the hope that the new object goes on recording.
void InputRecording::attach(engine::Input& input) { input.set_recorder(&record, this); }

void InputRecording::save(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::trunc);
    if (!out) throw std::runtime_error(file.string() + ": cannot write the recording");
    char line[160];
    // Seventeen significant digits bring a double back exactly.
    std::snprintf(line, sizeof line, "ads %.17g %.17g\n", ads.delay_seconds, ads.fill_rate);
    out << "brannoch-input 2\nseed " << seed << "\n" << line;
    // A level of 0 is left out because load accepts only levels from 1.
    if (level > 0) out << "level " << level << "\n";
    // Without a known length, the run is taken to reach just past its last event: an event at
    // frame 120 gives 121 frames.
    out << "frames " << frames.value_or(last_frame() + 1) << "\n";
    for (const auto& [key, value] : start) out << "start " << key << ' ' << value << '\n';
    for (const Entry& e : entries) {
        // Nine significant digits bring a float back exactly.
        std::snprintf(line, sizeof line, "%llu %s %d %.9g %.9g", static_cast<unsigned long long>(e.frame),
                      name_of(e.event.type), e.event.id, double(e.event.position.x), double(e.event.position.y));
        out << line;
        // The key name goes last because it may contain spaces, and load reads it as the rest of
        // the line.
        if (e.event.type == Type::key_down || e.event.type == Type::key_up) out << ' ' << engine::key_name(e.event.key);
        out << '\n';
    }
    // An empty store and an absent one both write nothing here; load gives either back as an empty
    // store.
    if (end)
        for (const auto& [key, value] : *end) out << "end " << key << ' ' << value << '\n';
    // Buffered text may fail to reach the disk only now, so the flush has to come before the final
    // check.
    out.flush();
    if (!out) throw std::runtime_error(file.string() + ": the recording could not be written whole");
}

InputRecording InputRecording::load(const std::filesystem::path& file) {
    std::istringstream in(read_input_file(file, "the recording"));
    InputRecording r;
    std::string line;
    int number = 0;
    // Always throws, so the code after a call to it can rely on the tested condition. `number` is
    // captured by reference and names the line being read.
    auto fail = [&](const std::string& what) {
        throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": " + what);
    };
    // Zero means the header has not been seen. It must be the first line that is neither empty nor
    // a comment, and its version decides which words are accepted below.
    int version = 0;
    std::uint64_t previous = 0;
    // A frame number, from 0 to max_frame; `what` names it in the message.
    auto frame_number = [&](const std::string& word, const char* what) {
        // Unsigned reading would take "-5" as a frame near the end of time.
        if (!word.empty() && word[0] == '-') fail(std::string(what) + " count from 0, not '" + word + "'");
        if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos)
            fail("'" + word + "' is not a frame number");
        // Past 24 hours of frames (and past what 64 bits hold) a run would not end in a day.
        const std::string digits = word.substr(std::min(word.find_first_not_of('0'), word.size()));
        // Leading zeros are gone by now, so "000120" is "120" and "000" is empty, read as 0 below.
        // The length test comes first so that stoull never meets a number too large for it;
        // max_frame, 5184000, has seven digits.
        if (digits.size() > 7 || (!digits.empty() && std::stoull(digits) > max_frame))
            fail(std::string(what) + " stop at " + std::to_string(max_frame) + " (24 hours at 60 Hz), not " + word);
        return digits.empty() ? std::uint64_t(0) : std::uint64_t(std::stoull(digits));
    };
    // "KEY VALUE" after the word that opened the line: a stored key and its whole number.
    auto stored_key = [&](std::istringstream& words, Keys& into) {
        std::string key;
        std::int64_t value = 0;
        // The value is read as 64 bits so that one like 3000000000 can be compared with the 32-bit
        // limits before it is narrowed.
        if (!(words >> key >> value) || value < INT32_MIN || value > INT32_MAX)
            fail("a stored key is: KEY VALUE, a whole number within 32 bits");
        // Strictly rising keys rule out duplicates and give differences the sorted lists its merge
        // depends on.
        if (!into.empty() && into.back().first >= key) fail("stored keys come once each, in order: '" + key + "'");
        into.emplace_back(key, std::int32_t(value));
    };
    bool events_ended = false;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (version == 0) {
            if (first != "brannoch-input" || !(words >> version) || (version != 1 && version != 2))
                fail("not a recording (it starts with \"brannoch-input 2\" or \"brannoch-input 1\")");
            continue;
        }
        if (first == "seed") {
            // Unsigned reading would take "-1" as 4294967295.
            std::string seed;
            if (!(words >> seed) || seed[0] == '-' || !(std::istringstream(seed) >> r.seed))
                fail("the seed is not a number from 0 to 4294967295");
            continue;
        }
        if (first == "level") {
            if (!(words >> r.level) || r.level < 1) fail("the level is not a level number");
            continue;
        }
        if (version >= 2 && first == "ads") {
            // Written as negated "in range" tests so that a NaN, which fails every comparison, is
            // refused too.
            if (!(words >> r.ads.delay_seconds >> r.ads.fill_rate) || !(r.ads.delay_seconds >= 0) ||
                !(r.ads.fill_rate >= 0 && r.ads.fill_rate <= 1))
                fail("the adverts are: ads DELAY FILL (seconds from 0, a share from 0 to 1)");
            continue;
        }
        if (version >= 2 && first == "frames") {
            std::string n;
            words >> n;
            r.frames = frame_number(n, "frames");
            continue;
        }
        if (version >= 2 && first == "start") {
            if (!r.entries.empty()) fail("the store as the run began comes before the events");
            stored_key(words, r.start);
            continue;
        }
        if (version >= 2 && first == "end") {
            // Created at the first end line only; later ones add to the same list.
            if (!r.end) r.end.emplace();
            stored_key(words, *r.end);
            events_ended = true;
            continue;
        }
        if (events_ended) fail("an event after the store's end: the end comes last");
        Entry e;
        // A leading minus is let through so that "-5" gets frame_number's message about counting
        // from 0.
        if (first[0] != '-' && first.find_first_not_of("0123456789") != std::string::npos)
            fail("'" + first + "' is neither a frame number nor seed or level");
        e.frame = frame_number(first, "frame numbers");
        // The limit itself is accepted: with frames 9000, an event at 9000 passes and one at 9001
        // does not.
        if (r.frames && e.frame > *r.frames)
            fail("frame " + first + " is past the run's " + std::to_string(*r.frames) + " frames");
        // Equal frames are fine, since one frame can hold several events. Falling ones are not:
        // ReplaySource stops at the first entry that lies ahead and would hold back an earlier one
        // behind it.
        if (e.frame < previous) fail("frame " + first + " comes after frame " + std::to_string(previous));
        previous = e.frame;
        std::string kind;
        float x = 0, y = 0;
        if (!(words >> kind >> e.event.id >> x >> y)) fail("an event is: frame kind id x y [key]");
        if (!type_of(kind, e.event.type)) fail("unknown event '" + kind + "'");
        e.event.position = {x, y};
        if (e.event.type == Type::key_down || e.event.type == Type::key_up) {
            std::string key; // the rest of the line: some names have a space ("left shift")
            std::getline(words >> std::ws, key);
            if (key.empty()) fail("a key event names its key");
            e.event.key = engine::key_from_name(key);
            if (e.event.key == engine::Key::unknown) fail("unknown key '" + key + "'");
        }
        r.entries.push_back(e);
    }
    if (version == 0) fail("the file is empty");
    if (version >= 2 && !r.frames) fail("a recording says how many frames the run lasted (\"frames N\")");
    // An end block that went missing would pass every replay: a version 2 file always has one,
    // the run's empty store aside.
    if (version >= 2 && !r.end) r.end.emplace();
    return r;
}

// Walks both lists once, side by side, so both must be sorted by key. Recorded LEVEL 4, SOUND 1
// against replayed LEVEL 6 gives "LEVEL recorded 4, replayed 6" and "SOUND recorded 1, replayed
// none". Equal stores give an empty result.
std::vector<std::string> differences(const InputRecording::Keys& recorded, const InputRecording::Keys& replayed,
                                     const std::string& recorded_side, const std::string& replayed_side) {
    std::vector<std::string> out;
    auto a = recorded.begin(), b = replayed.begin();
    const auto say = [&](const std::string& key, const std::string& was, const std::string& now) {
        out.push_back(key + " " + recorded_side + " " + was + ", " + replayed_side + " " + now);
    };
    while (a != recorded.end() || b != replayed.end()) {
        // The end tests come before the comparison so that a finished list is never dereferenced;
        // what remains of the other list is then reported key by key.
        if (b == replayed.end() || (a != recorded.end() && a->first < b->first)) {
            say(a->first, std::to_string(a->second), "none");
            ++a;
        } else if (a == recorded.end() || b->first < a->first) {
            say(b->first, "none", std::to_string(b->second));
            ++b;
        } else {
            if (a->second != b->second) say(a->first, std::to_string(a->second), std::to_string(b->second));
            ++a;
            ++b;
        }
    }
    return out;
}

// Entries at 120, 120 and 121 give two events at frame 120 and one at 121. Should the frame count
// jump, the skipped entries come out together, in order. `next_` only grows, so no event is handed
// out twice.
void ReplaySource::poll(std::vector<engine::InputEvent>& out) {
    const std::uint64_t frame = world_.time().frame_count();
    const auto& entries = recording_.entries;
    while (next_ < entries.size() && entries[next_].frame <= frame) out.push_back(entries[next_++].event);
}

InputScript InputScript::load(const std::filesystem::path& file) {
    std::istringstream in(read_input_file(file, "the input script"));
    InputScript script;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb) || verb[0] == '#') continue;
        auto fail = [&](const std::string& what) {
            throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": " + what);
        };
        Step s;
        // Kept so that after_frame can name the script line when a control is not found during the
        // run.
        s.line = number;
        if (verb == "wait") {
            s.kind = Step::Kind::wait;
            if (!(words >> s.seconds) || s.seconds < 0) fail("wait takes seconds");
        } else if (verb == "press") {
            s.kind = Step::Kind::press;
            std::getline(words >> std::ws, s.path);
            if (s.path.empty()) fail("press takes the path of a control");
        } else if (verb == "tap") {
            s.kind = Step::Kind::tap;
            if (!(words >> s.from.x >> s.from.y)) fail("tap takes x and y");
        } else if (verb == "drag") {
            s.kind = Step::Kind::drag;
            if (!(words >> s.from.x >> s.from.y >> s.to.x >> s.to.y)) fail("drag takes x1 y1 x2 y2 [seconds]");
            // The duration is optional; a step's own default of 0 would be refused by the next
            // test.
            if (!(words >> s.seconds)) s.seconds = 0.3;
            // after_frame divides by this duration, so it must be above zero.
            if (s.seconds <= 0) fail("a drag takes some time");
        } else if (verb == "key") {
            s.kind = Step::Kind::key;
            std::string name;
            std::getline(words >> std::ws, name);
            s.key = engine::key_from_name(name);
            if (s.key == engine::Key::unknown) fail("unknown key '" + name + "'");
        } else {
            fail("unknown step '" + verb + "' (wait, press, tap, drag, key)");
        }
        script.steps_.push_back(std::move(s));
    }
    return script;
}

// Meant to be called once a frame. Each call does at most one thing: let go of a held key, move a
// drag on, or start the next step, in that order, so steps never overlap.
void InputScript::after_frame(engine::World& world) {
    engine::Input& input = world.system<engine::Input>();
    const double now = world.time().real_time();
    if (key_held_) {
        // `next_` already points past the key step, and no other step starts while the key is
        // held, so the previous step is the one to release. Down and up thus fall in separate
        // calls.
        input.inject(engine::InputEvent::key_up(steps_[next_ - 1].key));
        key_held_ = false;
        return;
    }
    if (dragging_) {
        // The share of the drag done so far, capped at 1 so that a late frame ends on the target
        // and not beyond it. A drag from x 300 to 420 over 0.5 seconds is at 360 after 0.25.
        const float t = float(std::min(1.0, (now - drag_start_) / drag_.seconds));
        const glm::vec2 p = drag_.from + (drag_.to - drag_.from) * t;
        if (t < 1.f) {
            input.inject(engine::InputEvent::touch_move(drag_id_, p));
        } else {
            // The finger lifts at the target itself, with the same id as its down and moves. If
            // one frame outlasts the whole drag, there is no move in between.
            input.inject(engine::InputEvent::touch_up(drag_id_, p));
            dragging_ = false;
        }
        return;
    }
    if (now < wait_until_ || next_ >= steps_.size()) return;
    // Advanced before the step runs, so a press that finds no control is passed over and not tried
    // again.
    const Step& s = steps_[next_++];
    switch (s.kind) {
    // Counted from when the step is reached, not from the start of the run: "wait 4" reached at 10
    // seconds holds the script until 14.
    case Step::Kind::wait: wait_until_ = now + s.seconds; break;
    case Step::Kind::press: {
        if (!engine::press_shown(world, s.path)) {
            engine::log::warning("Input script line " + std::to_string(s.line) + ": no active control at " + s.path);
            break;
        }
        engine::log::info("Input script: press " + s.path);
        break;
    }
    case Step::Kind::tap: engine::tap(world, s.from); break;
    case Step::Kind::drag:
        // The step is copied because later calls need its points and duration; the start time and
        // touch id are fixed here for the whole gesture.
        drag_ = s;
        drag_id_ = input.free_touch_id();
        drag_start_ = now;
        dragging_ = true;
        input.inject(engine::InputEvent::touch_down(drag_id_, s.from));
        break;
    case Step::Kind::key:
        input.inject(engine::InputEvent::key_down(s.key));
        key_held_ = true;
        break;
    }
}

} // namespace app
