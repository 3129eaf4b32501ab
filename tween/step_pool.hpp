#pragma once
// Where a tween system keeps the step callbacks too large for a record: entries that never move
// once made (a running callback may start tweens that add more), reused once freed, so steady
// play allocates nothing. A record holds a PooledStep, which calls its entry and frees it when
// the record's step goes.

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "tween/tween_handle.hpp"

namespace tween::detail {

class StepPool {
public:
    // A small step that calls `step` from the pool and owns its entry.
    SmallStep hold(Step&& step);

    std::uint32_t put(Step&& step) {
        std::uint32_t i;
        if (!free_.empty()) {
            i = free_.back();
            free_.pop_back();
            items_[i] = std::move(step);
        } else {
            i = std::uint32_t(items_.size());
            items_.push_back(std::move(step));
            if (free_.capacity() < items_.size()) free_.reserve(items_.size() * 2); // releases never allocate
        }
        return i;
    }
    void release(std::uint32_t i) noexcept {
        items_[i].reset();
        free_.push_back(i);
    }
    Step& at(std::uint32_t i) noexcept { return items_[i]; }
    std::size_t in_use() const noexcept { return items_.size() - free_.size(); }

private:
    std::deque<Step> items_;
    std::vector<std::uint32_t> free_;
};

class PooledStep {
public:
    PooledStep(StepPool& pool, std::uint32_t index) noexcept : pool_(&pool), index_(index) {}
    PooledStep(const PooledStep& other) : pool_(other.pool_), index_(pool_->put(Step(pool_->at(other.index_)))) {}
    PooledStep(PooledStep&& other) noexcept : pool_(std::exchange(other.pool_, nullptr)), index_(other.index_) {}
    PooledStep& operator=(const PooledStep&) = delete;
    PooledStep& operator=(PooledStep&&) = delete;
    ~PooledStep() {
        if (pool_) pool_->release(index_);
    }
    void operator()(const glm::vec4& v) const { pool_->at(index_)(v); }

private:
    StepPool* pool_;
    std::uint32_t index_;
};

inline SmallStep StepPool::hold(Step&& step) {
    if (!step) return {};
    return SmallStep(PooledStep(*this, put(std::move(step))));
}

} // namespace tween::detail
