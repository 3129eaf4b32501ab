#pragma once
// An event of a control or component (a click, a value change, an acting that ends): the
// bindings a scene file gives it (target component + handler + optional argument) and the
// listeners code adds. Invoking runs the bindings first, then the listeners, in the order
// they were added.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/content/handler.hpp"
#include "engine/core/object.hpp"

namespace engine {

class EventBase {
public:
    struct Binding {
        Ref<Component> target;
        const HandlerInfo* handler = nullptr;
        // With a fixed argument the handler gets it; otherwise it gets the event's own
        // value when it takes one, or nothing.
        bool fixed_arg = false;
        HandlerArg arg;
    };
    using ListenerId = std::uint32_t;

    virtual ~EventBase() = default;
    virtual ArgKind arg_kind() const noexcept = 0;

    void add_binding(Binding binding) { bindings_.push_back(std::move(binding)); }
    void clear_bindings() { bindings_.clear(); }
    const std::vector<Binding>& bindings() const noexcept { return bindings_; }

protected:
    // Targets that were destroyed are skipped.
    void call_bindings(const HandlerArg& value) const;

    std::vector<Binding> bindings_;
};

template <class... A>
class Event final : public EventBase {
    static_assert(sizeof...(A) <= 1, "an event passes at most one value");

public:
    using Listener = std::function<void(A...)>;

    static constexpr ArgKind value_kind() noexcept {
        if constexpr (sizeof...(A) == 0) return ArgKind::none;
        else return (arg_kind_for<A>(), ...);
    }
    ArgKind arg_kind() const noexcept override { return value_kind(); }

    ListenerId add_listener(Listener f) {
        listeners_.push_back({next_id_, std::move(f)});
        return next_id_++;
    }
    // False when no listener has that id (removed already).
    bool remove_listener(ListenerId id) {
        for (auto& l : listeners_)
            if (l.id == id && l.f) {
                l.f = nullptr;
                compact();
                return true;
            }
        return false;
    }
    void remove_all_listeners() {
        for (auto& l : listeners_) l.f = nullptr;
        compact();
    }
    std::size_t listener_count() const {
        std::size_t n = 0;
        for (const auto& l : listeners_) n += l.f ? 1 : 0;
        return n;
    }

    void invoke(A... a) {
        if constexpr (sizeof...(A) == 0) call_bindings(HandlerArg{});
        else call_bindings(HandlerArg{std::in_place_index<std::size_t(arg_kind_for<A...>())>, a...});
        // A listener may add or remove listeners: the deque keeps the running one in place,
        // removals are compacted once the outermost call is over.
        ++invoking_;
        struct Leave {
            Event& e;
            ~Leave() {
                if (--e.invoking_ == 0) e.compact();
            }
        } leave{*this};
        const std::size_t n = listeners_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (listeners_[i].f) listeners_[i].f(a...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener f;
    };
    void compact() {
        if (invoking_ > 0) return;
        std::erase_if(listeners_, [](const Entry& e) { return !e.f; });
    }

    std::deque<Entry> listeners_;
    ListenerId next_id_ = 1;
    int invoking_ = 0;
};

} // namespace engine
