#pragma once
// The build list (index -> scene) and scene switching. A switch happens at the end of the
// frame: every object not kept across loads is destroyed, then the new scene is built.

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.hpp"

namespace engine {

class World;

class SceneBuilder {
public:
    virtual ~SceneBuilder() = default;
    // Reads and checks the scene. May run on a worker thread, so it must not touch the world.
    // Reports progress from 0 to 1 and throws (a ContentError for bad data) before anything
    // is built.
    virtual void prepare(const std::function<void(float)>& progress) { progress(1.f); }
    // Creates the objects; the world runs their life cycle once all exist.
    virtual void build(World& world) = 0;
};

struct SceneEntry {
    std::string name;
    std::function<std::unique_ptr<SceneBuilder>()> make;
};

// A scene built by code, for tests and the empty default world.
class CodeScene : public SceneBuilder {
public:
    explicit CodeScene(std::function<void(World&)> build) : build_(std::move(build)) {}
    void build(World& world) override { build_(world); }

private:
    std::function<void(World&)> build_;
};

// The state of an asynchronous load; progress runs 0..0.9 while reading and is 1 at the
// switch. Routines awaiting it resume in the end-of-frame step of the switch, just before the
// old scene is destroyed.
class AsyncOperation {
public:
    struct State {
        std::atomic<float> progress{0.f};
        std::atomic<bool> done{false};
        std::string error; // set on failure, with done
    };

    AsyncOperation() = default;
    explicit AsyncOperation(std::shared_ptr<State> s) : state_(std::move(s)) {}
    float progress() const { return state_ ? state_->progress.load() : 0.f; }
    bool is_done() const { return state_ && state_->done.load(); }
    bool failed() const { return is_done() && !state_->error.empty(); }
    const std::string& error() const;
    explicit operator bool() const { return bool(state_); }

    // co_await op; inside a routine waits until the load is done.
    bool await_ready() const { return !state_ || is_done(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}

private:
    static bool test(void* self) { return static_cast<AsyncOperation*>(self)->is_done(); }
    std::shared_ptr<State> state_;
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    void set_build_list(std::vector<SceneEntry> entries);
    int scene_count() const noexcept { return int(entries_.size()); }
    // -1 when no scene has that name.
    int build_index_of(std::string_view name) const;
    const std::string& scene_name(int index) const;

    // Switches at the end of this frame. An unknown scene is logged and ignored.
    void load(int index);
    void load(std::string_view name);
    AsyncOperation load_async(int index);
    AsyncOperation load_async(std::string_view name);
    // Switches now, outside a frame (start-up, tests). Throws on bad content.
    void load_now(int index);

    // Threaded loading reads the next scene on a worker while frames go on (the window);
    // without it the reading happens in one end-of-frame step, one whole frame then runs
    // (and shows) at 0.9, and the switch follows at the end of the frame after: headless
    // runs take the same frames every time.
    void set_threaded_loading(bool on) noexcept { threaded_ = on; }

    int current_index() const noexcept { return current_; }
    const std::string& current_name() const;
    bool switch_pending() const noexcept { return pending_.has_value() || bool(async_); }

    // End of frame: performs a requested switch.
    void end_of_frame();

private:
    struct Pending {
        int index;
    };
    struct Async {
        int index;
        std::shared_ptr<AsyncOperation::State> state;
        std::unique_ptr<SceneBuilder> builder;
        std::future<void> prepared; // threaded loading
        int held_frames = -1;       // read without a thread: frames shown at 0.9 so far
    };

    bool check_index(int index, std::string_view what) const;
    void switch_to(int index, SceneBuilder& builder);

    World& world_;
    std::vector<SceneEntry> entries_;
    std::optional<Pending> pending_;
    std::unique_ptr<Async> async_;
    int current_ = -1;
    bool threaded_ = false;
};

} // namespace engine
