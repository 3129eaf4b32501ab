#pragma once
// A map in a corner of the overlay, shown and hidden by the overlay's "Map" control: the
// ground round the player's spot seen from above (north, +z, up), the player's spot with a cone
// turned the way the view looks, and a mark at every live animal of the level, moving with it.
// Showing it changes nothing in play: no pause, no status.
//
// The component sits on an object that stays active; `panel` is what shows and hides.
// `animalMarks` are the marks it places, as many as it may show at once; those it needs
// not are hidden. An animal beyond the map's edge is marked at the edge, in its direction.
// The ground is drawn in the colours of the ground being played (its EnvironmentLook: low and
// high ground, steep earth, bare rock, lit from its sun), so each hunting ground has its own map.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/sprite.hpp"

namespace engine {
class EnvironmentLook;
}

namespace game {

class DamageManager;

// The map's colour of a spot `height` metres above the player's, with the ground's `normal`
// there, under `look` (or the meadow's defaults when null); each channel 0..1.
glm::vec3 map_ground_colour(const engine::EnvironmentLook* look, float height, const glm::vec3& normal);

class MiniMap : public engine::Component {
public:
    std::string_view type_name() const override { return "MiniMap"; }

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Image> ground;
    engine::Ref<engine::GameObject> playerMark;
    engine::Ref<engine::GameObject> viewCone;
    std::vector<engine::Ref<engine::GameObject>> animalMarks;
    float Span = 600.f;       // metres the map shows across
    int GroundPixels = 128;   // the ground picture's side

    void on_first_run() override;
    void on_late_frame() override;

    void ToggleMiniMap();
    bool shown() const;

    // Where a world point lies on the map, in pixels from its centre (y up), kept inside the
    // map's edge.
    glm::vec2 map_point(const glm::vec3& world) const;
    // How many animal marks show now.
    int marks_shown() const noexcept { return marks_shown_; }

private:
    void gather_animals();
    void draw_ground();
    glm::vec3 centre() const;
    float map_size() const; // pixels across

    std::vector<engine::Ref<DamageManager>> animals_;
    std::shared_ptr<engine::Sprite> ground_picture_;
    glm::vec3 ground_centre_{1e9f};
    engine::Ref<engine::EnvironmentLook> look_; // the ground's, looked for again when it sleeps
    const void* ground_look_ = nullptr;         // the look the picture was drawn in
    const void* gathered_for_ = nullptr; // the level whose animals were gathered
    bool gathered_ = false;
    int marks_shown_ = 0;
};

} // namespace game
