#include "game/scene_contracts.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/content/field_types.hpp"
#include "engine/content/scene_contracts.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/text_characters.hpp"

namespace game {

namespace {

using engine::ComponentSpec;
using engine::ContractContext;
using engine::ObjectSpec;

bool has_text(const ObjectSpec& o) { return engine::spec_component(o, "Text") != nullptr; }

const ObjectSpec* child_at(const ObjectSpec* o, std::size_t index) {
    return o && index < o->children.size() ? o->children[index].get() : nullptr;
}

// A level finds its starting point and its animals by these names when it is created.
void level_children(ContractContext& c) {
    c.for_each_component("Level", [&](const ObjectSpec& o, const ComponentSpec&) {
        for (const char* name : {"PlayerSpawningPoint", "Enemies"})
            if (!engine::spec_child(o, name))
                c.fail(o, "", std::string("a level needs a child named \"") + name + "\"");
    });
}

// The overlay binds its scope overlay and bullet effect by child index, its slider and its
// animals-left label by name.
void overlay_children(ContractContext& c) {
    c.for_each_component("GamePlayUI", [&](const ObjectSpec& o, const ComponentSpec&) {
        if (o.children.size() < 2)
            c.fail(o, "", "the gameplay overlay needs child 0 (the bullet effect) and child 1 (the scope overlay)");
        const ObjectSpec* slider = engine::spec_child(o, "ZoomingSlider");
        if (!slider)
            c.fail(o, "", "the gameplay overlay needs a child named \"ZoomingSlider\"");
        else if (!engine::spec_component(*slider, "Slider"))
            c.fail(*slider, "", "the zoom slider needs a Slider");
        const ObjectSpec* frame = engine::spec_child(o, "EnemiesCountFrame");
        if (!frame)
            c.fail(o, "", "the gameplay overlay needs a child named \"EnemiesCountFrame\"");
        else if (const ObjectSpec* label = child_at(frame, 0); !label || !has_text(*label))
            c.fail(*frame, "", "the animals-left counter needs a first child with a Text");
    });
}

// SetZoom writes its magnification into the text of child 0 of child 0 of the slider's
// "Handle Slide Area".
void zoom_label(ContractContext& c) {
    c.for_each_component("Slider", [&](const ObjectSpec& o, const ComponentSpec& slider) {
        const engine::FieldAssignment* changed = engine::spec_field(slider, "on_value_changed");
        if (!changed) return;
        const auto handlers = engine::spec_bound_handlers(*changed);
        if (std::find(handlers.begin(), handlers.end(), "SetZoom") == handlers.end()) return;
        const ObjectSpec* area = engine::spec_child(o, "Handle Slide Area");
        const ObjectSpec* label = child_at(child_at(area, 0), 0);
        if (!label || !has_text(*label))
            c.fail(o, "Slider.on_value_changed",
                   "a slider bound to SetZoom needs a Text on child 0 of child 0 of its \"Handle Slide Area\"");
    });
}

// The loading screen loads its scene by name.
void loading_scene(ContractContext& c) {
    c.for_each_component("LoadingScreen", [&](const ObjectSpec& o, const ComponentSpec& screen) {
        std::string name = "gameplay"; // the class's own default
        if (const engine::FieldAssignment* f = engine::spec_field(screen, "sceneName")) engine::spec_text(*f, name);
        const auto& scenes = c.scene_names();
        if (std::find(scenes.begin(), scenes.end(), name) == scenes.end())
            c.fail(o, "LoadingScreen.sceneName", "scene '" + name + "' is not in the build list");
    });
}

// An animal without a target point has no path to run.
void enemy_target(ContractContext& c) {
    c.for_each_component("Enemy", [&](const ObjectSpec& o, const ComponentSpec& enemy) {
        const engine::FieldAssignment* f = engine::spec_field(enemy, "targetTransform");
        if (!f || engine::spec_references(*f).empty())
            c.fail(o, "Enemy.targetTransform", "an animal needs a target point (without one it only stands idle)");
    });
}

// The per-frame death check picks a death variant below the list's length: with none the
// kill is never counted and its score is credited every frame.
void death_variants(ContractContext& c) {
    c.for_each_component("DamageManager", [&](const ObjectSpec& o, const ComponentSpec& damage) {
        const engine::FieldAssignment* f = engine::spec_field(damage, "deadbody");
        const auto size = f ? engine::spec_list_size(*f) : std::optional<std::size_t>(0);
        if (size && *size == 0)
            c.fail(o, "DamageManager.deadbody",
                   "an animal needs at least one deadbody entry: with none its kill is never counted and scores every frame");
    });
}

// The frames a sprite animation's data gives, an empty entry where an item names no picture.
std::vector<std::shared_ptr<const engine::Sprite>> frames_of(const ContractContext& c, const engine::FieldAssignment& f) {
    using Frames = std::vector<std::shared_ptr<const engine::Sprite>>;
    Frames out;
    if (!f.value || !f.field || f.field->type != &engine::value_type_of<Frames>()) return out;
    struct NoObjects final : engine::RefResolver {
        engine::GameObject* find(const void*, std::string_view) const override { return nullptr; }
    } none;
    f.value->apply(&out, engine::ApplyContext{none, nullptr, c.registry()});
    return out;
}

// A sprite animation swaps the pictures of the Image on its own object; an empty frame would
// blank it.
void sprite_animations(ContractContext& c) {
    c.for_each_component("SpriteAnimation", [&](const ObjectSpec& o, const ComponentSpec& animation) {
        if (!engine::spec_component(o, "Image"))
            c.fail(o, "SpriteAnimation", "a sprite animation needs an Image on its own object");
        const engine::FieldAssignment* f = engine::spec_field(animation, "sprites");
        if (!f) return;
        const auto frames = frames_of(c, *f);
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (!frames[i])
                c.fail(o, "SpriteAnimation.sprites[" + std::to_string(i) + "]", "a frame names no picture");
    });
}

// The typewriters write into a label: AutoType into its Typer, the others into the Text on
// their own object.
void typing_labels(ContractContext& c) {
    c.for_each_component("AutoType", [&](const ObjectSpec& o, const ComponentSpec& typer) {
        const engine::FieldAssignment* f = engine::spec_field(typer, "Typer");
        if (!f || engine::spec_references(*f).empty()) c.fail(o, "AutoType.Typer", "an AutoType needs the Text it types into");
    });
    for (const char* type : {"TextWritingScript", "writeTextOnLevelCOmplete", "WtireTextScript"})
        c.for_each_component(type, [&](const ObjectSpec& o, const ComponentSpec&) {
            if (!has_text(o)) c.fail(o, type, std::string("a ") + type + " needs a Text on its own object");
        });
}

} // namespace

// Words the window draws are drawn from the text atlas's glyphs: a character outside its list
// would show as '?'.
void drawable_texts(ContractContext& c) {
    const struct {
        const char* type;
        const char* field;
    } shown[] = {{"Text", "text"}, {"Briefing", "freeRideStory"}};
    for (const auto& s : shown)
        c.for_each_component(s.type, [&](const ObjectSpec& o, const ComponentSpec& comp) {
            const engine::FieldAssignment* f = engine::spec_field(comp, s.field);
            std::string words;
            if (!f || !engine::spec_text(*f, words)) return;
            if (auto bad = engine::first_uncovered_character(words)) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", unsigned(bad->character));
                c.fail(o, std::string(s.type) + "." + s.field,
                       std::string("character ") + code + " at byte " + std::to_string(bad->offset) +
                           " is not among the characters the text atlas draws");
            }
        });
}

void register_scene_contracts(engine::SceneContracts& contracts) {
    contracts.add("level children", level_children);
    contracts.add("overlay children", overlay_children);
    contracts.add("zoom label", zoom_label);
    contracts.add("loading scene", loading_scene);
    contracts.add("enemy target", enemy_target);
    contracts.add("death variants", death_variants);
    contracts.add("sprite animations", sprite_animations);
    contracts.add("typing labels", typing_labels);
    contracts.add("drawable texts", drawable_texts);
}

} // namespace game
