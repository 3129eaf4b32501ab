#pragma once
// Base of the widget stack's one-per-run components: the first T becomes the instance and
// survives scene loads; a T that arrives with a later scene removes its own object.

#include <stdexcept>
#include <string>

#include "engine/core/world.hpp"

namespace game {

template <class T>
class wSingleton : public engine::Component {
public:
    // Reads empty once the instance's object is destroyed.
    static inline engine::Ref<T> m_instance;

    static T& Instance() {
        if (!m_instance) {
            T* found = engine::find_first<T>();
            if (!found)
                throw std::logic_error("no active " + engine::readable_type_name(typeid(T)) + " in the loaded scenes");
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
        } else if (m_instance.get() != static_cast<T*>(this)) {
            engine::destroy(game_object());
        }
    }
};

} // namespace game
