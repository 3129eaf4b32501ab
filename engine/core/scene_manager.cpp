/*
 * Turns scene requests into switches made at the end of a frame. A plain load only records an
 * index, while load_async creates the builder at once and, when threaded, starts reading on a
 * worker. end_of_frame advances whichever request waits, a plain load first, and both paths finish
 * in switch_to, which clears old objects before building new ones. A shared State links the
 * caller's AsyncOperation, the progress callback and the manager.
 */
#include "engine/core/scene_manager.hpp"

#include <chrono>
#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

const std::string& AsyncOperation::error() const {
    static const std::string none;
    return state_ ? state_->error : none;
}

// The scheduler keeps this as the test's context, so the operation must stay at its address while
// the routine waits.
void AsyncOperation::await_suspend(Routine::Handle h) { detail::wait_condition(h, &test, this); }

namespace {
// Objects a scene makes while it is played, alive at once, that get their room at its load.
constexpr std::size_t objects_made_in_play = 64;

std::function<void(float)> progress_sink(const std::shared_ptr<AsyncOperation::State>& state) {
    // Reading fills only the first 0.9: a reported 0.5 is stored as 0.45, and 1.7 is clamped to
    // 0.9. The captured pointer keeps the state alive for a worker.
    return [state](float p) { state->progress = 0.9f * std::min(std::max(p, 0.f), 1.f); };
}
} // namespace

SceneManager::SceneManager(World& world) : world_(world) {}

SceneManager::~SceneManager() {
    if (async_ && async_->prepared.valid()) async_->prepared.wait();
}

void SceneManager::set_build_list(std::vector<SceneEntry> entries) { entries_ = std::move(entries); }

int SceneManager::build_index_of(std::string_view name) const {
    // With duplicate names the earliest entry wins.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return int(i);
    return -1;
}

const std::string& SceneManager::scene_name(int index) const {
    static const std::string none;
    return index >= 0 && index < int(entries_.size()) ? entries_[std::size_t(index)].name : none;
}

// Empty until the first switch, because current_ starts at -1.
const std::string& SceneManager::current_name() const { return scene_name(current_); }

bool SceneManager::check_index(int index, std::string_view what) const {
    if (index >= 0 && index < int(entries_.size())) return true;
    log::error("Scene " + std::string(what) + " cannot be loaded: it is not in the build list (" +
               std::to_string(entries_.size()) + " scenes)");
    return false;
}

void SceneManager::load(int index) {
    if (!check_index(index, std::to_string(index))) return;
    pending_ = Pending{index};
}

void SceneManager::load(std::string_view name) {
    int index = build_index_of(name);
    if (!check_index(index, "'" + std::string(name) + "'")) return;
    pending_ = Pending{index};
}

AsyncOperation SceneManager::load_async(std::string_view name) {
    int index = build_index_of(name);
    if (index < 0) {
        auto state = std::make_shared<AsyncOperation::State>();
        // Called for its log line; the caller gets an operation already done and failed, so
        // awaiting it does not suspend.
        check_index(index, "'" + std::string(name) + "'");
        state->error = "scene '" + std::string(name) + "' is not in the build list";
        state->done = true;
        return AsyncOperation(state);
    }
    return load_async(index);
}

AsyncOperation SceneManager::load_async(int index) {
    auto state = std::make_shared<AsyncOperation::State>();
    if (!check_index(index, std::to_string(index))) {
        state->error = "scene " + std::to_string(index) + " is not in the build list";
        state->done = true;
        return AsyncOperation(state);
    }
    if (async_) {
        // One load at a time: the newer request replaces the older one.
        if (async_->prepared.valid()) async_->prepared.wait();
        // Ends the old operation as failed, so routines awaiting it can wake. The error goes in
        // before done, since failed() reads it only after seeing done.
        async_->state->error = "replaced by a later load";
        async_->state->done = true;
    }
    auto a = std::make_unique<Async>();
    a->index = index;
    a->state = state;
    a->builder = entries_[std::size_t(index)].make();
    if (threaded_) {
        // The raw pointer survives the move into async_, as the builder itself stays put; it must
        // outlive the worker's use of it.
        SceneBuilder* builder = a->builder.get();
        a->prepared = std::async(std::launch::async, [builder, state] { builder->prepare(progress_sink(state)); });
    }
    async_ = std::move(a);
    return AsyncOperation(state);
}

void SceneManager::load_now(int index) {
    if (index < 0 || index >= int(entries_.size()))
        throw std::out_of_range("scene " + std::to_string(index) + " is not in the build list");
    auto builder = entries_[std::size_t(index)].make();
    // Bad content throws here, while the old scene is still whole.
    builder->prepare([](float) {});
    switch_to(index, *builder);
}

void SceneManager::end_of_frame() {
    if (pending_) {
        int index = pending_->index;
        // Cleared first, so a scene that throws is not retried each frame and a load requested
        // during the build is kept.
        pending_.reset();
        load_now(index);
        return;
    }
    if (!async_) return;
    // Without a thread, held_frames starts at -1: one call reads and sets 0, the next raises it to
    // 1 and returns, the third switches.
    if (!async_->prepared.valid() && async_->held_frames < 0) {
        try {
            async_->builder->prepare(progress_sink(async_->state));
        } catch (const std::exception& e) {
            async_->state->error = e.what();
            async_->state->done = true;
            async_.reset();
            throw;
        }
        async_->held_frames = 0;
        async_->state->progress = 0.9f;
        return;
    }
    if (!async_->prepared.valid() && async_->held_frames++ < 1) return; // let a frame show 0.9
    if (async_->prepared.valid() &&
        async_->prepared.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    // Emptied before routines or the new scene run, so a load_async they make becomes a fresh
    // request.
    std::unique_ptr<Async> a = std::move(async_);
    try {
        // Rethrows what prepare threw on the worker.
        if (a->prepared.valid()) a->prepared.get();
    } catch (const std::exception& e) {
        a->state->error = e.what();
        a->state->done = true;
        throw;
    }
    // Whoever waits on the load hears of it before the old scene goes, so a loading page can
    // finish its routine; the switch follows in this same step.
    a->state->progress = 1.f;
    a->state->done = true;
    world_.routines().run_frame();
    switch_to(a->index, *a->builder);
}

void SceneManager::switch_to(int index, SceneBuilder& builder) {
    world_.destroy_roots_now(true);
    // Set before building, so code run by the build already sees the new index.
    current_ = index;
    World::ConstructionScope scope(world_);
    try {
        builder.build(world_);
    } catch (...) {
        scope.abandon();
        throw;
    }
    // Objects made in play (a shot's bullet) find their lists of components ready.
    GameObject::keep_spare_lists(objects_made_in_play);
    const std::string name = index >= 0 && index < int(entries_.size()) ? entries_[std::size_t(index)].name : "?";
    log::debug("Scene loaded: " + name + " (build index " + std::to_string(index) + ")");
}

} // namespace engine
