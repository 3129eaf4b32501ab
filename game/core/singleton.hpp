#pragma once
// Base of a component that exists once for the whole run: the first one found or created
// becomes the instance and survives scene loads; later copies destroy their own object.
// The game's managers say in the log when theirs is made; the widget stack's keep quiet.

#include <stdexcept>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace game {

template <class T, bool announced = true>
class Singleton : public engine::Component {
public:
    // Empty until set; reads empty again once the instance's object is destroyed.
    static inline engine::Ref<T> m_instance;

    // Works before the instance's own creation step has run: the first active T found in the
    // loaded scene becomes the instance and is kept across loads.
    static T& Instance() {
        if (!m_instance) {
            T* found = engine::find_first<T>();
            if (!found)
                throw std::logic_error("no active " + engine::readable_type_name(typeid(T)) + " in the loaded scenes" +
                                       (announced ? ": the start-up scene must hold one" : ""));
            m_instance = found;
            engine::keep_across_loads(found->game_object());
        }
        return *m_instance;
    }

    // The creation step.
    void on_created() override {
        if (!m_instance) {
            m_instance = static_cast<T*>(this);
            engine::keep_across_loads(game_object());
            if (announced) engine::log::info("Singelton Created...");
        } else if (m_instance.get() != static_cast<T*>(this)) {
            engine::destroy(game_object());
        }
    }
};

// The widget stack's one-per-run components.
template <class T>
using wSingleton = Singleton<T, false>;

} // namespace game
