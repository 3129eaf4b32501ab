/*
 * Keeps a callable as raw bytes in storage_, with ops_ pointing at a static table of functions
 * built for its type. Calling, copying, moving and destroying go through that table, so the class
 * needs no virtual functions and can hold different callables over its life. A null ops_ means
 * empty: the bytes then hold no object and must not be touched. Moving hands the callable over and
 * leaves the source empty.
 */
#pragma once
// A callable with its captures stored inline, so handing a callback to a tween never touches the
// heap. Copyable like std::function; a callable that captures more than fits is refused at
// compile time (capture a pointer to the state instead).

#include <cstddef>
#include <functional>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace tween {

template <class Signature, std::size_t Capacity = 48>
class SmallFunction;

template <class R, class... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
public:
    static constexpr std::size_t capacity = Capacity;
    static constexpr std::size_t alignment = alignof(void*);

    SmallFunction() noexcept = default;
    SmallFunction(std::nullptr_t) noexcept {}

    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, SmallFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
    SmallFunction(F&& f) {
        using T = std::decay_t<F>;
        static_assert(sizeof(T) <= Capacity, "this callback captures too much to be stored inline; capture a pointer");
        static_assert(alignof(T) <= alignment, "this callback needs a stricter alignment than stored");
        static_assert(std::is_copy_constructible_v<T>, "callbacks must be copyable");
        // Move construction and move assignment are noexcept, so a callable that threw while
        // moving would end the program.
        static_assert(std::is_nothrow_move_constructible_v<T>, "callbacks must move without throwing");
        if constexpr (std::is_pointer_v<T> || std::is_member_pointer_v<T>) {
            // A null function or member pointer leaves the object empty, so testing it gives false
            // and calling it throws std::bad_function_call instead of jumping through null.
            if (!f) return;
        }
        ::new (static_cast<void*>(storage_)) T(std::forward<F>(f));
        ops_ = &ops_for<T>;
    }

    SmallFunction(const SmallFunction& other) : ops_(other.ops_) {
        if (ops_) ops_->copy(storage_, other.storage_);
    }
    SmallFunction(SmallFunction&& other) noexcept : ops_(other.ops_) {
        if (ops_) {
            // The table's move also destroys the source callable, so other must be marked empty or
            // its destructor would destroy it a second time.
            ops_->move(storage_, other.storage_);
            other.ops_ = nullptr;
        }
    }
    SmallFunction& operator=(const SmallFunction& other) {
        if (this != &other) {
            // Copying may throw, so it is done into a local first; a failure leaves the old
            // callable in place, and the move after it cannot throw.
            SmallFunction copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    SmallFunction& operator=(SmallFunction&& other) noexcept {
        if (this != &other) {
            reset();
            if (other.ops_) {
                ops_ = other.ops_;
                ops_->move(storage_, other.storage_);
                other.ops_ = nullptr;
            }
        }
        return *this;
    }
    SmallFunction& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    ~SmallFunction() { reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }

    // Const, yet the callable runs as non-const: a mutable lambda keeps the changes it makes to
    // its captures between calls.
    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        return ops_->invoke(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
    }

    void reset() noexcept {
        if (ops_) {
            ops_->destroy(storage_);
            ops_ = nullptr;
        }
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from) noexcept; // and destroys the source
        void (*destroy)(void*) noexcept;
    };

    template <class T>
    static constexpr Ops ops_for{
        [](void* self, Args&&... args) -> R { return std::invoke(*static_cast<T*>(self), std::forward<Args>(args)...); },
        [](void* to, const void* from) { ::new (to) T(*static_cast<const T*>(from)); },
        [](void* to, void* from) noexcept {
            ::new (to) T(std::move(*static_cast<T*>(from)));
            static_cast<T*>(from)->~T();
        },
        [](void* self) noexcept { static_cast<T*>(self)->~T(); },
    };

    const Ops* ops_ = nullptr;
    alignas(alignment) unsigned char storage_[Capacity];
};

// What tweens call on start and on completion.
using Action = SmallFunction<void()>;

} // namespace tween
