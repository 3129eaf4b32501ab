/*
 * Checks how template files become objects: instances with overrides, variants built on another
 * template, and copies made from code. Templates are read through Resources, either from the
 * shared fixtures or from small files written to a temporary folder, and then instantiated in the
 * world. The last tests cover the limits on self-containment, nesting depth and total size. Those
 * are enforced while reading, so the error arrives before objects are made.
 */
#include <gtest/gtest.h>

#include "engine/content/file_template.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/content/content_fixture.hpp"

using namespace engine;
using test_support::ContentTest;
using test_types::Everything;
using test_types::journal;
using Lines = std::vector<std::string>;

namespace {

constexpr double frame = 1.0 / 60.0;

struct Templates : ContentTest {};

TEST_F(Templates, AnInstanceTakesItsOverridesAndTheRestFromTheTemplate) {
    // Overrides apply in the order listed: one entry renames Shine to Glow, and the next can then
    // address it as "Glow". An entry without a path applies to the instance's top object, as the
    // Button one does.
    load(R"({"objects": [
        {"name": "Holder", "components": [{"type": "Listener", "fields": {"tag_text": "holder"}}]},
        {"template": "coin", "name": "Coin 3", "rect": {"anchored_position": [100, 50]}, "overrides": [
            {"path": "Label", "component": "Text", "fields": {"text": "three"}},
            {"path": "Shine", "active": true, "name": "Glow"},
            {"path": "Glow", "component": "Everything", "fields": {"stats": {"Count": 5}, "label": "glow"}},
            {"component": "Button", "fields": {"on_click": [{"target": "Holder", "handler": "OnLevel", "arg": 3}]}}]},
        {"template": "coin"}]})");
    world.step(frame);
    GameObject& three = *world.find_object("Coin 3");
    EXPECT_EQ(static_cast<RectTransform&>(three.transform()).anchored_position(), glm::vec2(100, 50));
    EXPECT_EQ(static_cast<RectTransform&>(three.transform()).size_delta, glm::vec2(40, 40)) << "from the template";
    EXPECT_EQ(find<Text>("Coin 3/Label").text(), "three");
    EXPECT_EQ(three.get_component<Image>()->sprite()->name, "ui/coin");

    Everything& glow = find<Everything>("Coin 3/Glow");
    EXPECT_TRUE(glow.game_object().active_self());
    EXPECT_EQ(glow.label, "glow");
    // The template sets Time to 1 and the override names just Count, so Time has to survive next
    // to the new Count of 5.
    EXPECT_FLOAT_EQ(glow.stats.Time, 1) << "a record override changes only the fields it names";
    EXPECT_EQ(glow.stats.Count, 5);
    EXPECT_EQ(glow.target.get(), world.find_object("Coin 3/Label")) << "template paths start at the instance";

    // One line in the journal shows that the override's binding list replaces the template's; if
    // the two were joined, "coin:level 7" would appear as well.
    three.get_component<Button>()->on_click.invoke();
    EXPECT_EQ(journal(), (Lines{"holder:level 3"}));

    GameObject& plain = *world.find_object("Coin");
    EXPECT_EQ(find<Text>("Coin/Label").text(), "coin") << "another instance is untouched";
    EXPECT_FALSE(world.find_object("Coin/Shine")->active_self());
    // The journal still holds the holder's line from the click above, so only the last entry is
    // compared.
    plain.get_component<Button>()->on_click.invoke();
    EXPECT_EQ(journal().back(), "coin:level 7") << "the template's binding to its own top";
}

TEST_F(Templates, InstantiatedByNameEachCopyIsItsOwn) {
    auto coin = resources.require<ObjectTemplate>("coin");
    EXPECT_EQ(coin, resources.load_template("coin")) << "cached";
    GameObject& parent = world.create_object("Canvas", nullptr, true);
    GameObject& a = world.instantiate(*coin, &parent.transform());
    GameObject& b = world.instantiate(*coin, &parent.transform());
    EXPECT_EQ(a.path(), "Canvas/Coin");
    EXPECT_NE(&a, &b);
    // Both copies have the path "Canvas/Coin", and a path look-up takes the first, which is a. The
    // second copy therefore has to be reached through b's own transform.
    find<Text>("Canvas/Coin/Label").set_text("changed");
    // The reference from Shine to Label must lead to b's own Label, not to the one in a or in the
    // template.
    EXPECT_EQ(b.transform().find("Label")->game_object().get_component<Text>()->text(), "coin");
    EXPECT_EQ(b.transform().find("Shine")->game_object().get_component<Everything>()->target.get(),
              &b.transform().find("Label")->game_object());
}

TEST_F(Templates, PlacedBeforeItComesToLife) {
    // The starting value tells failures apart: (-1, -1, -1) would mean the hook didn't run, and
    // (0, 0, 0) that it ran before the object was placed.
    struct Where : Component {
        glm::vec3 seen{-1.f};
        void on_created() override { seen = transform().position(); }
    };
    // Must come before marker.json is read, since an unregistered component type is an error.
    registry.add<Where>("Where");
    test_support::TempDir dir;
    dir.write("resources/marker.json", R"({"template": {"name": "Marker", "components": [{"type": "Where"}]}})");
    Resources res(dir.path() / "resources", &registry);
    auto t = res.require<ObjectTemplate>("marker");
    // glm::quat takes w first, so (1, 0, 0, 0) is the identity and leaves the object unrotated.
    GameObject& o = instantiate(*t, glm::vec3(1, 20, 3), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(o.get_component<Where>()->seen, glm::vec3(1, 20, 3));
}

TEST_F(Templates, AVariantIsATemplateBuiltOnAnother) {
    // The variant changes the name, the size (40 to 80) and the label text; the Label object
    // itself comes from the coin it is built on.
    auto big = resources.require<ObjectTemplate>("coin_variant");
    GameObject& o = world.instantiate(*big);
    EXPECT_EQ(o.name(), "BigCoin");
    EXPECT_EQ(static_cast<RectTransform&>(o.transform()).size_delta, glm::vec2(80, 80));
    EXPECT_EQ(o.transform().find("Label")->game_object().get_component<Text>()->text(), "big");
}

TEST_F(Templates, ATemplateThatContainsItselfIsAProblemNotALoop) {
    test_support::TempDir dir;
    // a holds b as a child and b holds a, so expanding either would go on without end. The spawner
    // below names itself in a field instead, which is a reference and needs no expansion.
    dir.write("resources/a.json", R"({"template": {"name": "A", "children": [{"template": "b"}]}})");
    dir.write("resources/b.json", R"({"template": {"name": "B", "children": [{"template": "a"}]}})");
    dir.write("resources/spawner.json",
              R"({"template": {"name": "S", "components": [{"type": "Everything", "fields": {"prefab": "spawner"}}]}})");
    Resources res(dir.path() / "resources", &registry);
    try {
        res.require<ObjectTemplate>("a");
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_NE(e.problem().text().find("template 'a' contains an instance of itself"), std::string::npos) << e.what();
    }
    auto spawner = res.require<ObjectTemplate>("spawner"); // naming itself in a field is fine
    GameObject& s = world.instantiate(*spawner);
    EXPECT_EQ(s.get_component<Everything>()->prefab, spawner);

    // ...and does not keep itself alive once nothing else holds it.
    std::weak_ptr<const ObjectTemplate> kept = spawner;
    // Three owners have to let go: the instance's field, the local pointer and the cache. The
    // instance stays alive in the world, so its field is reset by hand. The weak pointer owns
    // nothing and just reports whether the template is gone.
    s.get_component<Everything>()->prefab.reset();
    spawner.reset();
    res.clear();
    EXPECT_TRUE(kept.expired());
}

// Each template nests 150 objects and holds the next one at its bottom: the depth limit counts
// across them instead of starting again in each file.
TEST_F(Templates, NestingCountsAcrossTemplates) {
    test_support::TempDir dir;
    // Wraps the bottom in the given number of objects, working outwards: chain(2, X) is an object
    // holding an object holding X, which puts X on level 3.
    const auto chain = [](int levels, const std::string& bottom) {
        std::string text = bottom;
        for (int i = 0; i < levels; ++i) text = R"({"name": "n", "children": [)" + text + "]}";
        return text;
    };
    // The last file, t39, ends in a plain object and is 151 levels deep, within the limit of 200.
    // With t38 around it the depth is already 150 + 151 = 301.
    for (int t = 0; t < 40; ++t)
        dir.write("resources/t" + std::to_string(t) + ".json",
                  R"({"template": )" + chain(150, t + 1 < 40 ? R"({"template": "t)" + std::to_string(t + 1) + R"("})" : R"({"name": "end"})") + "}");
    Resources res(dir.path() / "resources", &registry);
    try {
        res.require<ObjectTemplate>("t0");
        FAIL() << "40 x 150 levels loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(e.problem().text().find("nest deeper than 200 levels"), std::string::npos) << e.what();
    }
    // A template read on its own first still may not be placed where it would nest too deep.
    Resources fresh(dir.path() / "resources", &registry);
    // The name belongs to the resource; the template's top object is called "n". Loading it here
    // puts it in the cache, so the scene below meets a template that has already passed its own
    // depth check.
    EXPECT_EQ(fresh.require<ObjectTemplate>("t39")->name(), "t39");
    try {
        read_scene_text(R"({"objects": [)" + chain(100, R"({"template": "t39"})") + "]}", "deep.json", fresh, registry);
        FAIL() << "100 + 151 levels read";
    } catch (const ContentError& e) {
        EXPECT_NE(e.problem().text().find("nest deeper than 200 levels with template 't39'"), std::string::npos) << e.what();
    }
}

// Each template holds four of the one before: nine small files would make 262144 objects.
TEST_F(Templates, ExpansionIsBounded) {
    test_support::TempDir dir;
    dir.write("resources/x0.json", R"({"template": {"name": "leaf"}})");
    // Counting the objects in between, x8 expands to 87381 and stays below the limit. x9 has 4 x
    // 87381 + 1 = 349525, so it is the first to go over 250000.
    for (int t = 1; t <= 9; ++t) {
        const std::string inner = R"({"template": "x)" + std::to_string(t - 1) + R"("})";
        dir.write("resources/x" + std::to_string(t) + ".json",
                  R"({"template": {"name": "n", "children": [)" + inner + "," + inner + "," + inner + "," + inner + "]}}");
    }
    Resources res(dir.path() / "resources", &registry);
    try {
        read_scene_text(R"({"objects": [{"template": "x9"}]})", "many.json", res, registry);
        FAIL() << "262144 objects read";
    } catch (const ContentError& e) {
        EXPECT_NE(e.problem().text().find("expands to more than 250000 objects"), std::string::npos) << e.what();
        // The scene is many.json, yet the message has to name the template file where the count
        // went over.
        EXPECT_NE(e.problem().text().find("x9.json"), std::string::npos) << e.what();
    }
}

} // namespace
