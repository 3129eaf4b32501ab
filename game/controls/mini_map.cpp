/*
 * Paints the ground around a centre point into a picture and lays the marks over it, but only
 * while the panel shows. on_late_frame runs the steps in order: gather the animals, redraw the
 * ground, then place the marks. map_point and the picture both take their middle from centre(),
 * which is what keeps marks and ground aligned. The costly parts are cached: the animal list until
 * the level changes or the map is opened again, the picture until the centre or the look changes.
 */
#include "game/controls/mini_map.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/environment_look.hpp"
#include "game/core/game_controller.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/player.hpp"
#include "game/gameplay/damage_manager.hpp"

namespace game {

namespace {
engine::RectTransform* rect_of(engine::GameObject* o) {
    return o ? dynamic_cast<engine::RectTransform*>(&o->transform()) : nullptr;
}
} // namespace

void MiniMap::on_first_run() {
    if (engine::GameObject* p = panel.get()) p->set_active(false);
    animals_.reserve(animalMarks.size() * 2 + 8);
}

bool MiniMap::shown() const {
    const engine::GameObject* p = panel.get();
    return p && p->active_in_hierarchy();
}

void MiniMap::ToggleMiniMap() {
    engine::GameObject* p = panel.get();
    if (!p) return;
    p->set_active(!p->active_self());
    if (p->active_self()) {
        // Drops the cached list, then fills the map at once, so the panel does not open with the
        // marks of its last showing.
        gathered_ = false; // the herd as it is now
        on_late_frame();
    }
}

// The camera stands in when there is no player, and the world's origin when there is neither, so
// the map has a middle in each case.
glm::vec3 MiniMap::centre() const {
    if (Player* player = GameManager::player.get()) return player->transform().position();
    if (engine::Camera* cam = engine::Camera::main()) return cam->transform().position();
    return glm::vec3(0.f);
}

float MiniMap::map_size() const {
    const engine::RectTransform* r = rect_of(panel.get());
    // The shorter side, so the whole span fits a panel that is not square.
    return r ? std::min(r->size_delta.x, r->size_delta.y) : 200.f;
}

// With a span of 600 m on 200 pixels, a point 150 m east lands at (50, 0). One 450 m east and 300
// m north would be (150, 100); the edge is 94, so both are scaled by 94/150 to about (94, 63).
// Scaling the pair keeps the direction, which limiting each alone would bend.
glm::vec2 MiniMap::map_point(const glm::vec3& world) const {
    const glm::vec3 c = centre();
    const float half = 0.5f * map_size();
    glm::vec2 p = glm::vec2(world.x - c.x, world.z - c.z) / Span * map_size();
    // Past the edge: on the edge, in the same direction.
    const float edge = half - 6.f, far = std::max(std::abs(p.x), std::abs(p.y));
    if (far > edge) p *= edge / far;
    return p;
}

void MiniMap::gather_animals() {
    GameController* controller = GameManager::CONTROLLER.get();
    const void* level = nullptr;
    if (controller && GameManager::Instance().GameMode == GAME_MODE::LEVELS) level = &controller->CurrentLevel();
    // The level's address serves only as a key to compare. Null is a valid key, for play outside
    // levels, so gathered_ is needed to tell it from a list never filled.
    if (gathered_ && gathered_for_ == level) return;
    gathered_ = true;
    gathered_for_ = level;
    animals_.clear();
    // The level's animals are the active ones: the others sleep with their levels.
    for (DamageManager* dm : world().find_all<DamageManager>()) animals_.emplace_back(dm);
}

// Blends by height from low to high ground over 40 m, then covers that by slope: steep earth comes
// in as normal.y falls from 0.9 to 0.65, rock from 0.6 to 0.45. Heights count from the map's
// centre, so the contours do too, each a band 1.2 m high, and ground below the centre keeps the
// low colour.
glm::vec3 map_ground_colour(const engine::EnvironmentLook* look, float h, const glm::vec3& normal) {
    static const engine::EnvironmentLook meadow;
    const engine::EnvironmentLook& l = look ? *look : meadow;
    const glm::vec3 sun = glm::normalize(l.sun_direction);
    // Seen from above the sun's height matters less than its bearing: a low sun still lights
    // the slopes that face it.
    const glm::vec3 from_above = glm::normalize(glm::vec3(sun.x, std::max(sun.y, 0.5f), sun.z));
    // Runs from 0.6 on slopes turned away to 1.15 on those facing the sun, so pale ground can pass
    // 1 and relies on the clamp at the end.
    const float light = 0.6f + 0.55f * std::max(0.f, glm::dot(normal, from_above));
    const float k = std::clamp(h / 40.f, 0.f, 1.f);
    glm::vec3 rgb = glm::mix(l.ground_low, l.ground_high, k);
    const float steep = std::clamp((0.9f - normal.y) / 0.25f, 0.f, 1.f);
    rgb = glm::mix(rgb, l.ground_steep, steep);
    if (normal.y < 0.6f) rgb = glm::mix(rgb, l.ground_rock, std::clamp((0.6f - normal.y) / 0.15f, 0.f, 1.f));
    rgb *= light;
    // Contours every 10 m.
    if (std::fmod(std::abs(h) + 0.6f, 10.f) < 1.2f) rgb *= 0.85f;
    return glm::clamp(rgb, glm::vec3(0.f), glm::vec3(1.f));
}

void MiniMap::draw_ground() {
    auto* terrain = world().find_first<engine::TerrainCollider>();
    if (!look_ || !look_->is_active_and_enabled()) look_ = world().find_first<engine::EnvironmentLook>();
    const engine::EnvironmentLook* look = look_.get();
    const glm::vec3 c = centre();
    // By default a pixel covers about 4.7 m, so a move under 1 m would hardly show and is not
    // worth a redraw. The look is compared by address: changing values inside the same look does
    // not repaint the ground.
    if (!ground.get() || (glm::distance(c, ground_centre_) < 1.f && ground_picture_ && ground_look_ == look)) return;
    ground_centre_ = c;
    ground_look_ = look;
    const int n = std::max(GroundPixels, 8);
    auto picture = std::make_shared<engine::Sprite>();
    picture->name = "mini map ground";
    picture->width = picture->height = n;
    picture->rgba.resize(std::size_t(n) * std::size_t(n) * 4);
    const float step = Span / float(n);
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            // Pictures run from the top row down: north first.
            const float x = c.x + (float(col) + 0.5f - 0.5f * float(n)) * step;
            // Samples the middle of each pixel. With 128 rows, row 0 lies 63.5 steps north of the
            // centre and the last row 63.5 south.
            const float z = c.z + (0.5f * float(n) - float(row) - 0.5f) * step;
            const glm::vec3 rgb = terrain ? map_ground_colour(look, terrain->height_at(x, z) - c.y, terrain->normal_at(x, z))
                                          : map_ground_colour(look, 0.f, glm::vec3(0, 1, 0));
            unsigned char* px = &picture->rgba[(std::size_t(row) * std::size_t(n) + std::size_t(col)) * 4];
            for (int i = 0; i < 3; ++i) px[i] = static_cast<unsigned char>(std::clamp(rgb[i], 0.f, 1.f) * 255.f);
            px[3] = 235;
        }
    ground_picture_ = picture;
    ground->set_sprite(ground_picture_);
}

void MiniMap::on_late_frame() {
    if (!shown()) return;
    gather_animals();
    draw_ground();
    // The map moves round the player, so this mark stays in the middle.
    if (engine::RectTransform* r = rect_of(playerMark.get())) r->set_anchored_position(glm::vec2(0.f));
    if (engine::RectTransform* r = rect_of(viewCone.get()))
        if (engine::Camera* cam = engine::Camera::main()) {
            // Its picture points up (north) at no turn; the canvas turns counter-clockwise.
            const glm::vec3 f = cam->transform().forward();
            // Looking east, atan2 gives 90 and the cone is turned by -90, clockwise to the right.
            r->set_local_euler_angles({0.f, 0.f, -glm::degrees(std::atan2(f.x, f.z))});
        }
    std::size_t used = 0;
    for (const engine::Ref<DamageManager>& ref : animals_) {
        const DamageManager* dm = ref.get();
        // The dead stay in the list and are passed over here, so marks belong to no fixed animal:
        // when one dies, those after it each move up a mark.
        if (!dm || dm->hp <= 0 || !dm->game_object().active_in_hierarchy()) continue;
        if (used >= animalMarks.size()) break;
        if (engine::GameObject* mark = animalMarks[used].get()) {
            mark->set_active(true);
            if (engine::RectTransform* r = rect_of(mark)) r->set_anchored_position(map_point(dm->transform().position()));
        }
        ++used;
    }
    marks_shown_ = int(used);
    // Hides the marks left over from a frame with more animals.
    for (std::size_t i = used; i < animalMarks.size(); ++i)
        if (engine::GameObject* mark = animalMarks[i].get()) mark->set_active(false);
}

} // namespace game
