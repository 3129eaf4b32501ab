/*
 * Gives components their memory, their way to the world and their readable names. Storage is kept
 * per size class in one shared table: a freed slot is reused first, then a fresh one is carved
 * from the current chunk, while large requests go to the heap. Enabling changes and routines are
 * passed to the world through the owning object, so the owner must be set before a routine, the
 * transform or the world is asked for.
 */
#include "engine/core/component.hpp"

#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

Component::~Component() = default;

namespace {
// Sizes round up to whole granules: 40 bytes give (40 + 15) / 16 = 3, so class 3 with slots of 48
// bytes.
constexpr std::size_t slab_granule = 16;
constexpr std::size_t slab_classes = 64; // up to 1 KiB; larger components use the heap
constexpr std::size_t slab_bytes = 64 * 1024;

// Written over the freed object's own bytes, so the free lists need no memory of their own.
struct FreeSlot {
    FreeSlot* next;
};

// Main thread only, like every component.
struct Slabs {
    FreeSlot* free[slab_classes] = {};
    char* cursor[slab_classes] = {};
    char* end[slab_classes] = {};
    std::vector<void*> chunks;
    ~Slabs() {
        for (void* c : chunks) ::operator delete(c);
    }
};

Slabs& slabs() {
    static Slabs s;
    return s;
}
} // namespace

void* Component::operator new(std::size_t size) {
    const std::size_t c = (size + slab_granule - 1) / slab_granule;
    if (c >= slab_classes) return ::operator new(size);
    Slabs& s = slabs();
    if (FreeSlot* f = s.free[c]) {
        s.free[c] = f->next;
        return f;
    }
    const std::size_t bytes = c * slab_granule;
    if (s.cursor[c] == nullptr || s.cursor[c] + bytes > s.end[c]) {
        char* chunk = static_cast<char*>(::operator new(slab_bytes));
        s.chunks.push_back(chunk);
        s.cursor[c] = chunk;
        s.end[c] = chunk + slab_bytes;
    }
    void* p = s.cursor[c];
    s.cursor[c] += bytes;
    return p;
}

void Component::make_room(std::size_t size, std::size_t count) {
    const std::size_t c = (size + slab_granule - 1) / slab_granule;
    if (c >= slab_classes) return;
    Slabs& s = slabs();
    if (s.free[c]) return; // one freed already: the next comes from there
    const std::size_t bytes = c * slab_granule;
    if (s.cursor[c] != nullptr && std::size_t(s.end[c] - s.cursor[c]) >= bytes * count) return;
    char* chunk = static_cast<char*>(::operator new(slab_bytes));
    s.chunks.push_back(chunk);
    // What was left of the old slab goes to the free list rather than to waste.
    for (char* p = s.cursor[c]; p && p + bytes <= s.end[c]; p += bytes) {
        // With 100 bytes left and 48-byte slots, two slots are linked in and 4 bytes stay unused.
        auto* f = reinterpret_cast<FreeSlot*>(p);
        f->next = s.free[c];
        s.free[c] = f;
    }
    // Moved only now, because the loop above still walks the old slab from its cursor.
    s.cursor[c] = chunk;
    s.end[c] = chunk + slab_bytes;
}

// The size must lead to the same class that operator new chose. The virtual destructor sees to
// that: deleting through a base pointer passes the size of the whole object.
void Component::operator delete(void* p, std::size_t size) noexcept {
    const std::size_t c = (size + slab_granule - 1) / slab_granule;
    if (c >= slab_classes) {
        ::operator delete(p);
        return;
    }
    auto* f = static_cast<FreeSlot*>(p);
    f->next = slabs().free[c];
    slabs().free[c] = f;
}

Transform& Component::transform() const noexcept { return owner_->transform(); }
World& Component::world() const noexcept { return owner_->world(); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before an owner is set only the flag changes; afterwards the world is told, and already sees
    // the new value.
    if (owner_) owner_->world().on_enabled_changed(*this);
}

std::string_view Component::type_name() const {
    // One name per type, made on first use and kept: the views handed out stay valid.
    static std::unordered_map<std::type_index, std::string> names;
    std::type_index key(typeid(*this));
    auto it = names.find(key);
    if (it == names.end()) {
        std::string full = readable_type_name(typeid(*this));
        // Keeps what follows the last "::", so "game::GameManager" becomes "GameManager".
        std::size_t colon = full.rfind("::");
        it = names.emplace(key, colon == std::string::npos ? full : full.substr(colon + 2)).first;
    }
    return it->second;
}

RoutineHandle Component::start_routine(Routine routine) { return world().routines().start(*this, std::move(routine)); }
void Component::stop_routine(RoutineHandle handle) { world().routines().stop(handle); }
void Component::stop_all_routines() { world().routines().stop_all(*this); }

} // namespace engine
