#pragma once
// A loose grid over x and z for the short queries a frame is full of (ground probes,
// obstacle checks around a controller, small overlaps). Each entry sits in the cell of its
// box centre; queries widen by the largest half-size seen, so no entry is missed. Entries
// larger than a cell go in a list of their own. Links are intrusive: moving an entry
// allocates nothing.

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine::detail {

struct GridEntry {
    GridEntry* prev = nullptr;
    GridEntry* next = nullptr;
    void* owner = nullptr;
    glm::vec3 min{0.f}, max{0.f};
    int cx = 0, cz = 0;
    std::uint32_t bucket = 0;
    int where = 0; // 0 out, 1 in a bucket, 2 in the large list
};

class QueryGrid {
public:
    static constexpr float cell = 8.f;
    static constexpr int few_cells = 16; // wider queries go to the broadphase tree

    void place(GridEntry& e, const glm::vec3& mn, const glm::vec3& mx) {
        e.min = mn;
        e.max = mx;
        glm::vec3 c = (mn + mx) * 0.5f;
        float half = std::max(mx.x - mn.x, mx.z - mn.z) * 0.5f;
        if (half > cell * 0.5f) {
            if (e.where == 1) unlink(e);
            if (e.where != 2) {
                e.where = 2;
                large_.push_back(&e);
            }
            return;
        }
        if (e.where == 2) remove(e);
        int cx = int(std::floor(c.x * inv_cell)), cz = int(std::floor(c.z * inv_cell));
        if (e.where == 1 && cx == e.cx && cz == e.cz) return;
        if (e.where == 1) unlink(e);
        max_half_ = std::max(max_half_, half);
        e.cx = cx;
        e.cz = cz;
        e.bucket = hash(cx, cz);
        e.prev = nullptr;
        e.next = heads_[e.bucket];
        if (e.next) e.next->prev = &e;
        heads_[e.bucket] = &e;
        e.where = 1;
    }

    void remove(GridEntry& e) {
        if (e.where == 1) unlink(e);
        if (e.where == 2) std::erase(large_, &e);
        e.where = 0;
    }

    bool suits(const glm::vec3& mn, const glm::vec3& mx) const {
        float w = (mx.x - mn.x + 2 * max_half_) * inv_cell + 1, d = (mx.z - mn.z + 2 * max_half_) * inv_cell + 1;
        return w * d <= float(few_cells);
    }

    // f(GridEntry&) for every entry whose box overlaps [mn, mx].
    template <class F>
    void visit(const glm::vec3& mn, const glm::vec3& mx, F&& f) const {
        int x0 = int(std::floor((mn.x - max_half_) * inv_cell)), x1 = int(std::floor((mx.x + max_half_) * inv_cell));
        int z0 = int(std::floor((mn.z - max_half_) * inv_cell)), z1 = int(std::floor((mx.z + max_half_) * inv_cell));
        for (int cz = z0; cz <= z1; ++cz)
            for (int cx = x0; cx <= x1; ++cx)
                for (GridEntry* e = heads_[hash(cx, cz)]; e; e = e->next)
                    if (e->cx == cx && e->cz == cz && overlaps(*e, mn, mx)) f(*e);
        for (GridEntry* e : large_)
            if (overlaps(*e, mn, mx)) f(*e);
    }

private:
    static constexpr std::uint32_t buckets = 4096;
    static constexpr float inv_cell = 1.f / cell;

    static std::uint32_t hash(int cx, int cz) {
        return ((std::uint32_t(cx) * 73856093u) ^ (std::uint32_t(cz) * 19349663u)) & (buckets - 1);
    }
    static bool overlaps(const GridEntry& e, const glm::vec3& mn, const glm::vec3& mx) {
        return e.min.x <= mx.x && e.max.x >= mn.x && e.min.y <= mx.y && e.max.y >= mn.y && e.min.z <= mx.z &&
               e.max.z >= mn.z;
    }
    void unlink(GridEntry& e) {
        if (e.prev)
            e.prev->next = e.next;
        else
            heads_[e.bucket] = e.next;
        if (e.next) e.next->prev = e.prev;
        e.prev = e.next = nullptr;
        e.where = 0;
    }

    std::array<GridEntry*, buckets> heads_{};
    std::vector<GridEntry*> large_;
    float max_half_ = 0;
};

} // namespace engine::detail
