#pragma once
// Base of every engine object (game objects and components) and the weak handle Ref<T>.
// Each live object owns a slot in a process-wide table; a Ref remembers the slot and its
// generation, so it reads empty once the object is gone and never dangles.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

namespace detail {
// Main-thread only, like everything that touches objects. Slot 0 is never handed out.
struct ObjectSlot {
    std::uint32_t generation = 1;
    bool used = false;
};
struct ObjectSlots {
    std::vector<ObjectSlot> slots;
    std::vector<std::uint32_t> free;
    std::uint64_t ended = 0; // objects destroyed so far
};
// Constant-initialised, so objects made during static start-up find it ready, and it goes
// after every object that outlives main.
extern constinit ObjectSlots object_slots;
} // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t slot() const noexcept { return slot_; }
    std::uint32_t generation() const noexcept { return generation_; }
    // True once destroy() was asked for; the object lives on until the end of the frame.
    bool pending_destroy() const noexcept { return pending_destroy_; }

    // Objects ended since the program started: while it holds still, every live one is.
    static std::uint64_t ended_count() noexcept { return detail::object_slots.ended; }
    // True when the object in the slot is still the one with this generation.
    // Inline: every Ref read asks it.
    static bool is_live(std::uint32_t slot, std::uint32_t generation) noexcept {
        const auto& s = detail::object_slots.slots;
        return slot < s.size() && s[slot].used && s[slot].generation == generation;
    }

private:
    friend class World;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    bool pending_destroy_ = false;
};

// Dereferencing an empty Ref: the object was destroyed or never set.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

// "game::GameManager" rather than the compiler's mangled name, for messages.
std::string readable_type_name(const std::type_info& type);

namespace detail {
[[noreturn]] void throw_missing_reference(const char* type_name);
}

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* object) noexcept { assign(object); }
    Ref(T& object) noexcept { assign(&object); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) noexcept {
        assign(other.get());
    }

    Ref& operator=(T* object) noexcept {
        assign(object);
        return *this;
    }

    // The object, or nullptr once it is destroyed.
    T* get() const noexcept { return ptr_ && Object::is_live(slot_, generation_) ? ptr_ : nullptr; }
    explicit operator bool() const noexcept { return get() != nullptr; }

    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = get();
        if (!p) detail::throw_missing_reference(typeid(T).name());
        return *p;
    }

    void reset() noexcept { ptr_ = nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) noexcept { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.get() == nullptr; }

private:
    void assign(T* object) noexcept {
        ptr_ = object;
        if (object) {
            const Object* base = object;
            slot_ = base->slot();
            generation_ = base->generation();
        }
    }

    T* ptr_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

} // namespace engine
