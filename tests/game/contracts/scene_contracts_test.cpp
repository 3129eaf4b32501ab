/*
 * Builds a small content folder in a temporary directory, runs the content check over it with the
 * game's scene contracts, and compares the reported problems with expected lines as text, order
 * included. The fixture writes the build list and an empty menu scene before a test; check() then
 * overwrites the gameplay scene with the objects it is given and returns what was found. An
 * expected line gives the path of the file at fault, the object's path in it, the component and
 * field where one is to blame, and the rule. An empty list means that the scene keeps the
 * contracts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/content/check_content.hpp"
#include "engine/content/scene_contracts.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/engine.hpp"
#include "engine/engine_types.hpp"
#include "game/registration.hpp"
#include "game/scene_contracts.hpp"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Stand-ins for the controls the overlay's data binds to, and for the damage receiver's
// list when the game has not registered one of its own.
struct ZoomControl : engine::Component {
    void SetZoom() {}
};
// The scenes below write "deadbody" as a list of object names, so the field has to be a list of
// object references.
struct StandInDamage : engine::Component {
    std::vector<engine::Ref<engine::GameObject>> deadbody;
};

struct Contracts : ::testing::Test {
    engine::TypeRegistry registry;
    engine::SceneContracts contracts;
    fs::path dir;

    void SetUp() override {
        engine::register_engine_types(registry);
        game::register_game_types(registry);
        registry.add<ZoomControl>("ZoomControl").handler("SetZoom", &ZoomControl::SetZoom);
        if (!registry.find("DamageManager"))
            registry.add<StandInDamage>("DamageManager").field("deadbody", &StandInDamage::deadbody);
        game::register_scene_contracts(contracts);
        // mkdtemp writes over the six X in the string's own buffer, hence the non-const local.
        // Tests running side by side so get separate folders.
        std::string pattern = (fs::temp_directory_path() / "brannoch-contracts-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        // One entry of each form: a name with a file, and a bare path. The loading screen test
        // relies on both "menu" and "gameplay" counting as listed. The gameplay file itself does
        // not exist until check() writes it.
        write("build.json", R"({"scenes": [{"name": "menu", "file": "scenes/menu.json"}, "scenes/gameplay.json"]})");
        write("scenes/menu.json", R"({"scene": "menu", "objects": []})");
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir / relative).parent_path());
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the check reads it.
        std::ofstream(dir / relative) << text;
    }
    // The problems of a gameplay scene holding these objects.
    Lines check(const std::string& objects) {
        // The objects come as JSON objects joined by commas, without the brackets around them.
        write("scenes/gameplay.json", R"({"scene": "gameplay", "objects": [)" + objects + "]}");
        Lines out;
        // The check covers the whole folder, so problems in templates under resources come back
        // too, not just those of the gameplay scene.
        for (const auto& p : engine::check_content_report(dir, registry, contracts).problems) out.push_back(p.text());
        return out;
    }
    std::string scene() const { return (dir / "scenes/gameplay.json").string(); }
};

// The animal's fields refer to this object by name, so it has to stand in the same scene. It
// serves both as the target point and as the dead bodies.
const std::string target = R"({"name": "Target"})";
// Both arguments are the inside of a "fields" object. An empty string leaves the field out
// altogether, which is a different input from null or an empty list.
std::string animal(const std::string& enemy_fields, const std::string& damage_fields) {
    return R"({"name": "Deer", "components": [{"type": "Enemy", "fields": {)" + enemy_fields +
           R"(}}, {"type": "DamageManager", "fields": {)" + damage_fields + "}}]}";
}

TEST_F(Contracts, AnAnimalNeedsDeathVariantsAndATargetPoint) {
    const std::string three = R"("deadbody": ["Target", "Target", "Target"])";
    const std::string aimed = R"("targetTransform": "Target")";
    struct Case {
        std::string enemy, damage;
        Lines problems;
    };
    // One deadbody entry is enough, and the same object may be named three times. A field left out
    // gives the same problem as an empty list or a null. No row breaks more than one rule, so at
    // most one line is expected.
    const Case cases[] = {
        {aimed, three, {}},
        {aimed, R"("deadbody": ["Target"])", {}},
        {aimed, R"("deadbody": [])",
         {": Deer: DamageManager.deadbody: an animal needs at least one deadbody entry: with none its kill is never "
          "counted and scores every frame"}},
        {aimed, "",
         {": Deer: DamageManager.deadbody: an animal needs at least one deadbody entry: with none its kill is never "
          "counted and scores every frame"}},
        {"", three, {": Deer: Enemy.targetTransform: an animal needs a target point (without one it only stands idle)"}},
        {R"("targetTransform": null)", three,
         {": Deer: Enemy.targetTransform: an animal needs a target point (without one it only stands idle)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemy + " / " + c.damage);
        Lines expected;
        // The rows start at the colon because the scene's path depends on the temporary folder,
        // known only at run time.
        for (const auto& p : c.problems) expected.push_back(scene() + p);
        EXPECT_EQ(check(target + "," + animal(c.enemy, c.damage)), expected);
    }
}

// The one empty deadbody list is reported twice: first for the instance in the scene, under its
// own name "Doe 1", then for the template's file, under "Doe". The target is the template's own
// child "Point", so it adds no problem.
TEST_F(Contracts, AnAnimalTemplateIsCheckedInItsOwnFile) {
    write("resources/animals/doe.json", R"({"template": {"name": "Doe", "components": [
        {"type": "Enemy", "fields": {"targetTransform": "Point"}}, {"type": "DamageManager", "fields": {"deadbody": []}}],
        "children": [{"name": "Point"}]}})");
    const Lines problems = check(R"({"template": "animals/doe", "name": "Doe 1"})");
    const std::string message = "DamageManager.deadbody: an animal needs at least one deadbody entry: with none its kill is "
                                "never counted and scores every frame";
    EXPECT_EQ(problems, (Lines{scene() + ": Doe 1: " + message,
                               (dir / "resources/animals/doe.json").string() + ": Doe: " + message}));
}

// Level 1 has both children and gives no line. Level 3 lacks both and gives two, the starting
// point before the animals.
TEST_F(Contracts, ALevelNeedsItsStartingPointAndItsAnimals) {
    EXPECT_EQ(check(R"({"name": "Levels", "children": [
        {"name": "Level 1", "components": [{"type": "Level"}], "children": [{"name": "PlayerSpawningPoint"}, {"name": "Enemies"}]},
        {"name": "Level 2", "components": [{"type": "Level"}], "children": [{"name": "Enemies"}]},
        {"name": "Level 3", "components": [{"type": "Level"}]}]})"),
              (Lines{scene() + ": Levels/Level 2: a level needs a child named \"PlayerSpawningPoint\"",
                     scene() + ": Levels/Level 3: a level needs a child named \"PlayerSpawningPoint\"",
                     scene() + ": Levels/Level 3: a level needs a child named \"Enemies\""}));
}

// The children's order counts: the overlay's first two are taken by position, the slider and the
// counter by name.
std::string overlay(const std::string& children) {
    return R"({"name": "Canvas", "rect": {}, "children": [{"name": "GamePlay", "rect": {},
        "components": [{"type": "GamePlayUI", "fields": {"Name": 2}}], "children": [)" + children + "]}]}";
}

TEST_F(Contracts, TheOverlayNeedsItsTwoFirstChildrenTheSliderAndTheCounter) {
    const std::string effect = R"({"name": "BulletEffect", "rect": {}})", scope = R"({"name": "ScopeOverlay", "rect": {}})";
    const std::string slider = R"({"name": "ZoomingSlider", "rect": {}, "components": [{"type": "Slider"}]})";
    const std::string counter = R"({"name": "EnemiesCountFrame", "rect": {}, "children": [
        {"name": "Count", "rect": {}, "components": [{"type": "Text"}]}]})";
    const std::string at = scene() + ": Canvas/GamePlay";
    EXPECT_EQ(check(overlay(effect + "," + scope + "," + slider + "," + counter)), Lines{});
    // The slider is child 0 here and is still found by its name. Child 1 is missing, and one line
    // covers both positions; the second line is for the counter.
    EXPECT_EQ(check(overlay(slider)),
              (Lines{at + ": the gameplay overlay needs child 0 (the bullet effect) and child 1 (the scope overlay)",
                     at + ": the gameplay overlay needs a child named \"EnemiesCountFrame\""}));
    // Both names are found this time but the objects lack their components, so the problems carry
    // the path of the child instead of the overlay's.
    EXPECT_EQ(check(overlay(effect + "," + scope + R"(, {"name": "ZoomingSlider", "rect": {}},
        {"name": "EnemiesCountFrame", "rect": {}, "children": [{"name": "Count", "rect": {}}]})")),
              (Lines{at + "/ZoomingSlider: the zoom slider needs a Slider",
                     at + "/EnemiesCountFrame: the animals-left counter needs a first child with a Text"}));
    EXPECT_EQ(check(overlay(effect + "," + scope + "," + counter)),
              (Lines{at + ": the gameplay overlay needs a child named \"ZoomingSlider\""}));
}

// The binding to SetZoom makes this a zoom slider, not its name, which is plain "Slider". The
// label is reached by name for the first step and by position for the next two: "Handle Slide
// Area", its child 0, and child 0 of that.
TEST_F(Contracts, ASliderBoundToSetZoomNeedsItsLabelChain) {
    auto slider = [](const std::string& children) {
        return R"({"name": "Zoom", "components": [{"type": "ZoomControl"}], "children": [{"name": "Slider", "rect": {},
            "components": [{"type": "Slider", "fields": {"on_value_changed": [{"target": "Zoom", "handler": "SetZoom"}]}}],
            "children": [)" + children + "]}]}";
    };
    const std::string chain = R"({"name": "Handle Slide Area", "rect": {}, "children": [{"name": "Handle", "rect": {},
        "children": [{"name": "Label", "rect": {}, "components": [{"type": "Text"}]}]}]})";
    // The chain stops at the handle, one step short of the label. It gives the same line as a
    // slider with no children at all.
    const std::string broken = R"({"name": "Handle Slide Area", "rect": {}, "children": [{"name": "Handle", "rect": {}}]})";
    const std::string line = scene() + ": Zoom/Slider: Slider.on_value_changed: a slider bound to SetZoom needs a Text on "
                                       "child 0 of child 0 of its \"Handle Slide Area\"";
    EXPECT_EQ(check(slider(chain)), Lines{});
    EXPECT_EQ(check(slider(broken)), Lines{line});
    EXPECT_EQ(check(slider("")), Lines{line});
    // A slider bound to something else is not a zoom slider.
    EXPECT_EQ(check(R"({"name": "Volume", "rect": {}, "components": [{"type": "Slider"}]})"), Lines{});
}

// What the sprite animation and the typewriters find when they run: the Image to animate,
// a picture in every frame, the label to type into.
TEST_F(Contracts, UiEffectsNeedTheirImageFramesAndLabels) {
    // All components sit on the one object "Effect", so a Typer of "Effect" points at the Text
    // beside it.
    auto object = [](const std::string& components) {
        return R"({"name": "Effect", "rect": {}, "components": [)" + components + "]}";
    };
    const std::string text = R"({"type": "Text"})", image = R"({"type": "Image"})";
    struct Case {
        std::string components;
        Lines problems;
    };
    // A sprite animation with its frame list left out passes; a null inside the list is a problem,
    // named by its index.
    std::vector<Case> cases = {
        {image + R"(, {"type": "SpriteAnimation"})", {}},
        {R"({"type": "SpriteAnimation"})", {"SpriteAnimation: a sprite animation needs an Image on its own object"}},
        {image + R"(, {"type": "SpriteAnimation", "fields": {"sprites": [null]}})",
         {"SpriteAnimation.sprites[0]: a frame names no picture"}},
        {text + R"(, {"type": "AutoType", "fields": {"Typer": "Effect"}})", {}},
        {R"({"type": "AutoType"})", {"AutoType.Typer: an AutoType needs the Text it types into"}},
        {text + R"(, {"type": "AutoType", "fields": {"Typer": null}})",
         {"AutoType.Typer: an AutoType needs the Text it types into"}},
    };
    // These are registered type names and have to be spelt exactly so. Unlike AutoType, which
    // names its label in a field, they need the Text on their own object.
    for (const std::string type : {"TextWritingScript", "writeTextOnLevelCOmplete", "WtireTextScript"}) {
        cases.push_back({text + R"(, {"type": ")" + type + R"("})", {}});
        cases.push_back({R"({"type": ")" + type + R"("})", {type + ": a " + type + " needs a Text on its own object"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        Lines expected;
        for (const auto& p : c.problems) expected.push_back(scene() + ": Effect: " + p);
        EXPECT_EQ(check(object(c.components)), expected);
    }
}

TEST_F(Contracts, TheLoadingScreenLoadsASceneOfTheBuildList) {
    // The extra fields follow "Name" directly, so a non-empty argument has to begin with a comma.
    auto loading = [](const std::string& fields) {
        return R"({"name": "Canvas", "rect": {}, "children": [{"name": "Loading", "rect": {},
            "components": [{"type": "LoadingScreen", "fields": {"Name": 8)" + fields + "}}]}]}";
    };
    EXPECT_EQ(check(loading(R"(, "sceneName": "menu")")), Lines{});
    EXPECT_EQ(check(loading("")), Lines{}); // the default, "gameplay", is in the list
    // Scene names are compared with their case: "Gameplay" is not the listed "gameplay".
    EXPECT_EQ(check(loading(R"(, "sceneName": "Gameplay")")),
              Lines{scene() + ": Canvas/Loading: LoadingScreen.sceneName: scene 'Gameplay' is not in the build list"});
}

} // namespace
