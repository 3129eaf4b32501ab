#pragma once
// A marker component holds nothing: it says what its object is, so the window, the renderer
// and the autoplay find that object by what it is, whatever the scene names it or wherever
// it stands.

#include <algorithm>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

template <class M>
class Marker : public Component {
public:
    // Every enabled marker of kind M in every world, in the order enabled; few, so a plain list.
    static const std::vector<M*>& enabled() { return list(); }

    // The first enabled marker of kind M in `world` whose object is shown and not being
    // destroyed, or nullptr.
    static M* shown_in(const World& world) {
        for (M* m : list()) {
            const GameObject& o = m->game_object();
            if (&o.world() == &world && !o.pending_destroy() && o.active_in_hierarchy()) return m;
        }
        return nullptr;
    }

protected:
    void on_enabled() override { list().push_back(static_cast<M*>(this)); }
    void on_disabled() override {
        auto& l = list();
        l.erase(std::remove(l.begin(), l.end(), static_cast<M*>(this)), l.end());
    }

private:
    static std::vector<M*>& list() { return markers_; }
    // Room made at start, before any marker is enabled: enabling one in play (a bullet's
    // first) allocates nothing.
    static inline std::vector<M*> markers_ = [] {
        std::vector<M*> v;
        v.reserve(64);
        return v;
    }();
};

} // namespace engine
