#pragma once
// What a bullet on an animal amounted to, told to whatever wants to show or sound it: the
// confirmation sound, a hit marker, a kill banner. The hit receivers raise one report per hit,
// after the damage (and a kill it caused) has been dealt, so a kill's points are known.
//
//   class Marker : public engine::Component, public game::HitListener {
//       void on_enabled() override { game::HitEvents::of(world()).listen(*this); }
//       void on_disabled() override {
//           if (auto* events = world().find_system<game::HitEvents>()) events->forget(*this);
//       }
//       void on_animal_hit(const game::HitReport& hit) override { ... hit.part, hit.kill ... }
//   };
//
// Listeners hear reports in the order they started listening; one that stops listening while
// a report goes round is skipped from then on, one that starts hears the next report. Listening and raising allocate nothing once
// `room` listeners have been there.

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/system.hpp"

namespace engine {
class World;
}

namespace game {

enum class HitPart : std::uint8_t { body, head };

struct HitReport {
    HitPart part = HitPart::body;
    bool kill = false;         // this hit brought the animal down
    float distance = 0;        // from the firing point to the hit, in scene units (metres)
    std::int64_t points = 0;   // what the score counter added for this hit (a kill's score)
    glm::vec3 point{0.f};      // where the bullet struck
    std::string_view kind;     // the animal's AnimalKind, empty when it has none; read it during the report
};

class HitListener {
public:
    virtual void on_animal_hit(const HitReport& hit) = 0;

protected:
    ~HitListener() = default;
};

class HitEvents : public engine::System {
public:
    static constexpr std::size_t room = 16;

    explicit HitEvents(engine::World&);
    static HitEvents& of(engine::World& world);

    void listen(HitListener& listener);  // once; listening again changes nothing
    void forget(HitListener& listener);
    void raise(const HitReport& hit);

    std::size_t raised() const noexcept { return raised_; } // reports since the world began
    const HitReport& last() const noexcept { return last_; }

private:
    std::vector<HitListener*> listeners_; // null where one left during a report
    int raising_ = 0;
    std::size_t raised_ = 0;
    HitReport last_;
};

} // namespace game
