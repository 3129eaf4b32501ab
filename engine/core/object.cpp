#include "engine/core/object.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

namespace {
struct Slot {
    std::uint32_t generation = 1;
    bool used = false;
};

// Main-thread only, like everything that touches objects.
struct SlotTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never handed out
    std::vector<std::uint32_t> free;
};

SlotTable& table() {
    static SlotTable t;
    return t;
}
} // namespace

Object::Object() {
    auto& t = table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = std::uint32_t(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot_].used = true;
    generation_ = t.slots[slot_].generation;
}

Object::~Object() {
    auto& t = table();
    Slot& s = t.slots[slot_];
    s.used = false;
    ++s.generation;
    t.free.push_back(slot_);
}

bool Object::is_live(std::uint32_t slot, std::uint32_t generation) noexcept {
    const auto& t = table();
    return slot < t.slots.size() && t.slots[slot].used && t.slots[slot].generation == generation;
}

namespace {
std::string demangle(const char* raw) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : raw;
}
} // namespace

std::string readable_type_name(const std::type_info& type) { return demangle(type.name()); }

namespace detail {
void throw_missing_reference(const char* type_name) {
    throw MissingReference("reference to " + demangle(type_name) + " is empty: the object was destroyed or never set");
}
} // namespace detail

} // namespace engine
