/*
 * Gives each object a slot and generation for its lifetime, which is how weak references notice
 * that it is gone. Slots are reused, the last one freed first, and readable type names for
 * messages are made here too.
 */
#include "engine/core/object.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

constinit detail::ObjectSlots detail::object_slots;

Object::Object() {
    auto& t = detail::object_slots;
    if (t.slots.empty()) t.slots.push_back({}); // slot 0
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
    auto& t = detail::object_slots;
    detail::ObjectSlot& s = t.slots[slot_];
    s.used = false;
    // A reference that remembers generation 1 reads empty from now on, even after a new object
    // takes the slot with generation 2.
    ++s.generation;
    ++t.ended;
    t.free.push_back(slot_);
}

namespace {
std::string demangle(const char* raw) {
    int status = 0;
    // The demangled text is allocated with malloc, hence free; if demangling fails, the raw name
    // is returned.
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
