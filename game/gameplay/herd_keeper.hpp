#pragma once
// Keeps a place without levels stocked: a while after an animal of its herd falls, a newcomer
// comes into the herd, so the herd keeps its size for as long as the place is played.
//
// The newcomer stands at one end of a run of the herd as it started (spots the scene put on the
// ground, in the open) and takes that run; of the spots no live animal stands near, it takes
// the one furthest round from where the lookout faces, and only one outside the lookout's
// view by `viewMargin` degrees either side, so nobody sees an animal appear. While every free
// spot is in view it waits for the lookout to turn. The templates
// are taken in turn; each carries its own dead body, as an animal of the scene does. The dead
// bodies of newcomers beyond `bodiesKept` go, oldest first, so a long visit stays bounded.
//
// It counts nothing and ends nothing: the herd's kills are the damage code's business.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_template.hpp"

namespace engine {
class Camera;
class Transform;
} // namespace engine

namespace game {

class HerdKeeper : public engine::Component {
public:
    std::string_view type_name() const override { return "HerdKeeper"; }

    engine::Ref<engine::Transform> herd;    // the animals' folder; newcomers join it
    engine::Ref<engine::Camera> lookout;    // whose view a newcomer stays out of
    std::vector<std::shared_ptr<const engine::ObjectTemplate>> newcomers;
    float delay = 8;           // game seconds from a kill to its newcomer
    float viewMargin = 10;     // degrees beyond the edge of the view a spot must be
    float spotClearance = 12;  // a spot this near a live animal is taken
    std::int32_t bodiesKept = 6;

    void on_first_run() override; // takes the herd's size and spots
    void on_frame() override;

    // The herd's size as the place opened, the animals alive in it now, newcomers so far.
    int size() const noexcept { return size_; }
    int alive() const;
    int arrivals() const noexcept { return arrivals_; }

    // Whether a point is outside the lookout's view, `viewMargin` beyond its side edges, seen
    // from above (its height plays no part).
    bool out_of_view(const glm::vec3& point) const;

private:
    struct Spot {
        glm::vec3 position{0.f};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 target{0.f}; // the run's other end, in the world
        std::int32_t state = 0;
    };
    // The free spot furthest out of view, or -1 when every free one is in view.
    int hidden_spot() const;
    void bring(const Spot& spot);
    void clear_old_bodies();

    std::vector<Spot> spots_;
    int size_ = 0;
    int arrivals_ = 0;
    std::vector<double> owed_; // game times the newcomers of the kills so far are due, soonest first
    std::size_t next_template_ = 0;
    std::vector<engine::Ref<engine::GameObject>> bodies_; // newcomers' dead bodies, oldest first
};

} // namespace game
