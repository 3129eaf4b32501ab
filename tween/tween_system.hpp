#pragma once
// The world's tweens: pooled records advanced once per frame in the tween phase (after the
// routines). Get it with world.system<tween::TweenSystem>(); the free functions in tween.hpp
// use the world of the object they animate.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/color.hpp"
#include "engine/core/system.hpp"
#include "tween/tween_handle.hpp"

namespace engine {
class CanvasGroup;
class Object;
class GameObject;
class Image;
class Transform;
class World;
} // namespace engine

namespace tween {

namespace detail {
struct Record;
struct Slot;
struct OwnerEntry;
class StepPool;
} // namespace detail

class TweenSystem : public engine::System {
public:
    explicit TweenSystem(engine::World& world);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    void after_routines() override;

    // Value tweens: the owner's destruction ends them.
    TweenHandle value(engine::GameObject& owner, float from, float to, double seconds);
    TweenHandle value(engine::GameObject& owner, const glm::vec3& from, const glm::vec3& to, double seconds);
    TweenHandle value(engine::GameObject& owner, const engine::Color& from, const engine::Color& to, double seconds);

    // Object tweens: they start from the property's value when they start (after the delay and
    // the start action); the target component's destruction ends them.
    TweenHandle move(engine::Transform& target, const glm::vec3& world_position, double seconds);
    TweenHandle scale(engine::Transform& target, const glm::vec3& local_scale, double seconds);
    TweenHandle rotate(engine::Transform& target, const glm::vec3& euler_degrees, double seconds);
    TweenHandle rotate_around(engine::Transform& target, const glm::vec3& local_axis, float degrees, double seconds);
    TweenHandle color(engine::Image& target, const engine::Color& color, double seconds);
    TweenHandle alpha(engine::CanvasGroup& target, float alpha, double seconds);
    TweenHandle shake_rotation(engine::Transform& target, const glm::vec3& strength_degrees, double seconds);

    // Ends every tween owned by or acting on `object`, without completion actions.
    void cancel_all(engine::GameObject& object);

    // Tweens alive: playing or waiting for their delay.
    std::size_t count() const noexcept { return live_; }
    // Room for this many tweens at once without allocating.
    void reserve(std::size_t tweens);

private:
    friend class TweenHandle;
    friend detail::ValueKind detail::value_kind(const TweenHandle& h);
    friend void detail::set_step(const TweenHandle& h, detail::Step step);
    friend void detail::set_small_step(const TweenHandle& h, detail::SmallStep step);
    friend void detail::report_step_mismatch(const TweenHandle& h);

    static TweenSystem* from_id(std::uint32_t id) noexcept;
    detail::Record* find(std::uint32_t slot, std::uint32_t generation);
    detail::Slot& slot_at(std::uint32_t slot);
    TweenHandle start(detail::Record&& record);
    void kill(std::uint32_t slot);
    void merge_incoming();
    void compact();
    bool begin(std::size_t index);
    void advance(std::size_t index);
    // exact: the frame a tween ends, written with the library's trigonometry.
    void apply(std::size_t index, float eased, bool exact);
    void step_value(std::size_t index, float eased);
    void queue_turn(std::size_t index, float eased);
    void queue_euler(std::size_t index, float eased);
    static bool may_pass_turns(const detail::Record& record);
    void write_turns();
    void finish(std::size_t index);
    void report(const detail::Record& record, const char* what) const;
    std::uint32_t acquire_owner(const engine::Object& object);
    void release_owner(std::uint32_t entry);
    bool refresh_owners(); // false when some owner went
    void end_orphans();

    engine::World& world_;
    std::uint32_t id_;
    // The large step callbacks; before the records, whose steps point into it.
    std::unique_ptr<detail::StepPool> step_pool_;
    // Playing tweens in start order; new ones wait in incoming_ until the next tween phase, so
    // records never move while their callbacks run.
    std::vector<detail::Record> records_;
    std::vector<detail::Record> incoming_;
    std::vector<detail::Slot> slots_;
    std::vector<std::uint32_t> free_slots_;
    // The objects tweens depend on, checked once per frame; found by the object's slot.
    std::vector<detail::OwnerEntry> owners_;
    std::vector<std::uint32_t> free_owners_;
    std::vector<std::uint32_t> owner_by_object_slot_; // entry + 1, 0 for none
    std::uint64_t owners_checked_at_ = UINT64_MAX; // engine::Object::ended_count() then
    std::size_t holes_ = 0;
    std::size_t live_ = 0;
    std::size_t running_step_ = SIZE_MAX;
    bool in_pass_ = false;
    // Rotations of the pass waiting to be written together.
    // Their records, and the half angles whose sines they need, put down as they came (three
    // for a rotation to Euler angles, one for a turn about an axis; room for a vector's worth
    // past the last).
    static constexpr int turn_batch = 16;
    std::uint32_t pending_turns_[turn_batch];
    int pending_count_ = 0;
    alignas(16) float turn_halves_[turn_batch * 3 + 4];
    int turn_lanes_ = 0;
    std::uint32_t seed_ = 0x2545f491u;
};

} // namespace tween
