/*
 * Checks the path from scene JSON to live objects and back. A scene is read and checked, built
 * into a World, and then inspected through its components, references and events; one test saves
 * it and loads the result into a second World. The later tests put scene files behind the scene
 * manager's build list and load them at once, over several frames, or with threaded loading on.
 * Asynchronous loads advance through world.step, so those tests step in a loop with an upper bound
 * and can't hang.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/content/scene_writer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/content/content_fixture.hpp"

using namespace engine;
using test_support::ContentTest;
using test_types::Everything;
using test_types::journal;
using test_types::Listener;
using Lines = std::vector<std::string>;

namespace {

constexpr double frame = 1.0 / 60.0;

struct SceneFile : ContentTest {
    Everything& everything() { return find<Everything>("Holder"); }
};

TEST_F(SceneFile, EveryFieldKindArrivesWithItsValue) {
    load_file(test_support::fixtures() / "scenes/everything.json");
    world.step(frame);
    Everything& e = everything();
    EXPECT_EQ(e.count, -7);
    EXPECT_EQ(e.level, 12);
    EXPECT_FLOAT_EQ(e.speed, 1.5f);
    EXPECT_DOUBLE_EQ(e.precise, 0.125);
    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.label, "all kinds");
    EXPECT_EQ(e.v2, glm::vec2(1, 2));
    EXPECT_EQ(e.v3, glm::vec3(1, 2, 3));
    EXPECT_EQ(e.v4, glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(e.tint, Color(1, 0, 0, 128 / 255.f));
    EXPECT_EQ(e.mood, test_types::Mood::cross);
    EXPECT_EQ(e.ints, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(e.words, (Lines{"a", "b"}));
    EXPECT_EQ(e.points, (std::vector<glm::vec3>{{0, 0, 1}, {0, 1, 0}}));
    EXPECT_EQ(e.flags, (std::vector<bool>{true, false, true}));

    // References are compared by address: each must point at the object living in this world. The
    // where and panel fields hold the same transform through two reference types, Transform and
    // RectTransform.
    EXPECT_EQ(e.target.get(), world.find_object("Main Camera"));
    EXPECT_EQ(e.where.get(), &world.find_object("Canvas/Panel")->transform());
    EXPECT_EQ(e.panel.get(), &world.find_object("Canvas/Panel")->transform());
    EXPECT_EQ(e.caption.get(), &find<Text>("Canvas/Panel/Title"));
    ASSERT_TRUE(e.second);
    EXPECT_EQ(static_cast<Listener&>(*e.second).tag_text, "first") << "#Listener picks the first Listener, not the transform";
    ASSERT_EQ(e.levels.size(), 3u);
    EXPECT_EQ(e.levels[1].get(), world.find_object("Canvas/Panel/Level 2"));
    // A reference that leads nowhere keeps its place in the list as an empty entry, so the size
    // stays 3 and the other positions don't shift.
    EXPECT_FALSE(e.levels[2]);
    ASSERT_EQ(e.texts.size(), 2u);
    EXPECT_EQ(e.texts[0]->text(), "2");

    ASSERT_TRUE(e.picture);
    EXPECT_EQ(e.picture->name, "ui/coin");
    EXPECT_EQ(e.picture->width, 4);
    EXPECT_EQ(e.picture->height, 2);
    ASSERT_TRUE(e.sound);
    EXPECT_EQ(e.sound->sample_rate, 8000);
    ASSERT_TRUE(e.prefab);
    EXPECT_EQ(e.prefab->name(), "coin");
    ASSERT_TRUE(e.data);
    EXPECT_EQ(e.data->read<test_types::Stats>(registry).Count, 4);
    ASSERT_EQ(e.pictures.size(), 2u);
    EXPECT_EQ(e.pictures[1]->width, 3);

    EXPECT_EQ(e.stats.To, glm::vec3(4, 5, 6));
    EXPECT_EQ(e.stats.Count, 9);
    ASSERT_EQ(e.history.size(), 2u);
    EXPECT_EQ(e.history[1].Count, 2);
    EXPECT_FLOAT_EQ(e.history[1].Time, 3);
    EXPECT_EQ(e.bundle.main.Count, 5);
    ASSERT_EQ(e.bundle.extra.size(), 1u);
    EXPECT_EQ(e.bundle.extra[0].To, glm::vec3(1));

    // done carries no value, so its handlers get nothing or an argument stored in the binding
    // ("hi"). counted passes its 5 to one handler, while the other gets its stored 42. The whole
    // journal is compared, so both the order of the calls and the absence of extra ones matter.
    e.done.invoke();
    e.counted.invoke(5);
    EXPECT_EQ(journal(), (Lines{"first:plain", "hidden:name hi", "first:level 5", "first:level 42"}));
    EXPECT_EQ(e.seen_at_creation, "all kinds|Main Camera") << "fields and references are set before on_created";
}

TEST_F(SceneFile, ObjectsKeepNameTagLayerPlacementAndFlags) {
    load_file(test_support::fixtures() / "scenes/everything.json");
    GameObject& camera = *world.find_object("Main Camera");
    EXPECT_EQ(camera.tag(), "MainCamera");
    EXPECT_EQ(camera.layer(), 3);
    EXPECT_EQ(camera.transform().local_position(), glm::vec3(1, 2, -10));
    glm::vec3 euler = camera.transform().local_euler_angles();
    EXPECT_NEAR(euler.x, 10, 1e-3);
    EXPECT_NEAR(euler.y, 20, 1e-3);
    EXPECT_EQ(camera.transform().local_scale(), glm::vec3(1, 1, 2));

    // The cast is unchecked: it is valid because Panel was given a rect, which makes its transform
    // a RectTransform.
    auto& panel = static_cast<RectTransform&>(world.find_object("Canvas/Panel")->transform());
    EXPECT_EQ(panel.anchored_position(), glm::vec2(10, -20));
    EXPECT_EQ(panel.size_delta, glm::vec2(300, 200));
    EXPECT_EQ(panel.pivot, glm::vec2(0, 1));
    EXPECT_FLOAT_EQ(find<CanvasGroup>("Canvas/Panel").alpha(), 0.5f);
    EXPECT_FLOAT_EQ(find<Image>("Canvas/Panel").fill_amount(), 0.25f);
    EXPECT_EQ(find<Image>("Canvas/Panel").type_, ImageType::filled);

    EXPECT_FALSE(world.find_object("Canvas/Panel/Hidden")->active_self());
    auto listeners = world.find_object("Holder")->get_components<Listener>();
    ASSERT_EQ(listeners.size(), 2u);
    EXPECT_TRUE(listeners[0]->enabled());
    EXPECT_FALSE(listeners[1]->enabled());
    // Counts objects without a parent; Panel and what lies below it belong to Canvas and don't add
    // to the four.
    EXPECT_EQ(world.root_transforms().size(), 4u);
}

TEST_F(SceneFile, WhatIsSavedLoadsBackTheSame) {
    load_file(test_support::fixtures() / "scenes/everything.json");
    nlohmann::json saved = save_scene(world, registry);

    World again;
    // The JSON goes through text and the normal reader, so the saved form has to pass the same
    // checks as a handwritten scene. The file name is just a label here, as nothing is written to
    // disk.
    build_scene(again, read_scene_text(saved.dump(2), "saved.json", resources, registry), registry);
    nlohmann::json resaved = save_scene(again, registry);
    std::string where;
    EXPECT_TRUE(test_support::near_json(saved, resaved, where)) << where;

    // Comparing the two saves can't reveal something that both of them dropped, so a few
    // references, the prefab and the event bindings are checked on the rebuilt objects directly.
    auto& e = *again.find_object("Holder")->get_component<Everything>();
    EXPECT_EQ(e.caption.get(), again.find_object("Canvas/Panel/Title")->get_component<Text>());
    EXPECT_EQ(static_cast<Listener&>(*e.second).tag_text, "first");
    EXPECT_EQ(e.prefab->name(), "coin");
    EXPECT_EQ(e.counted.bindings().size(), 2u);
}

TEST_F(SceneFile, ABrokenSceneLeavesThePreviousOneStanding) {
    test_support::TempDir dir;
    // A is valid and comes before B, whose component type doesn't exist. If objects were created
    // while reading, A would already be in the world when B fails.
    auto broken = dir.write("broken.json", R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Nope"}]}]})");
    world.scenes().set_build_list(
        {SceneEntry{"old", [] { return std::make_unique<CodeScene>([](World& w) { w.create_object("Old"); }); }},
         SceneEntry{"broken", [this, broken] { return std::make_unique<FileSceneBuilder>(broken, resources, registry); }}});
    // Scene 0 has to be standing first: the object count, the object Old and the current index are
    // what the failed load must leave as they were.
    world.scenes().load_now(0);
    const auto before = world.objects().size();
    try {
        world.scenes().load_now(1);
        FAIL() << "a broken scene loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.problem().text(), broken.string() + ": B: Nope: unknown component type 'Nope'");
    }
    EXPECT_EQ(world.objects().size(), before);
    EXPECT_NE(world.find_object("Old"), nullptr);
    EXPECT_EQ(world.find_object("A"), nullptr);
    EXPECT_EQ(world.scenes().current_index(), 0);
}

TEST_F(SceneFile, LoadsThroughTheSceneManagerFromTheBuildList) {
    test_support::TempDir dir;
    // Shows both forms of an entry: an object with its own name and file, and a bare path, which
    // ends up with the name "menu". Paths are relative to the folder holding build.json.
    dir.write("build.json", R"({"scenes": [{"name": "start", "file": "scenes/a.json"}, "scenes/menu.json"]})");
    dir.write("scenes/a.json", R"({"scene": "start", "objects": [{"name": "Camera"}]})");
    dir.write("scenes/menu.json", R"({"scene": "menu", "objects": [{"name": "Canvas", "rect": {}}]})");
    auto list = read_build_list(dir.path());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "start");
    EXPECT_EQ(list[1].name, "menu");
    EXPECT_EQ(list[1].file, dir.path() / "scenes/menu.json");

    world.scenes().set_build_list(load_build_list(dir.path()));
    world.scenes().load_now(0);
    EXPECT_NE(world.find_object("Camera"), nullptr);
    AsyncOperation op = world.scenes().load_async("menu");
    // The load finishes during world steps. Ten frames are the limit, so a load that doesn't
    // complete fails the check below instead of looping forever.
    for (int i = 0; i < 10 && !op.is_done(); ++i) world.step(frame);
    EXPECT_TRUE(op.is_done());
    EXPECT_EQ(world.scenes().current_name(), "menu");
    // Loading the menu replaces the first scene, so its camera must be gone.
    EXPECT_EQ(world.find_object("Camera"), nullptr);
    EXPECT_NE(world.find_object("Canvas"), nullptr);
}

TEST_F(SceneFile, APathFindsTheFirstOfANameAsFindObjectDoes) {
    // Enough siblings and roots that look-ups go through the name index.
    std::string children, roots;
    // Children repeat after 30 names, so "Item 7" is both i = 7 and i = 37, while "Item 25" occurs
    // once. tag_text holds i and tells such twins apart. Roots repeat after 20, which puts
    // childless ones named "Root 3" ahead of the one that holds "Deep".
    for (int i = 0; i < 40; ++i) {
        children += R"({"name": "Item )" + std::to_string(i % 30) + R"(", "components": [{"type": "Listener", "fields": {"tag_text": ")" +
                    std::to_string(i) + R"("}}]},)";
        roots += R"({"name": "Root )" + std::to_string(i % 20) + R"("},)";
    }
    // The generated entries end in a comma, so each run must be followed by a handwritten entry
    // for the JSON to stay valid.
    load(R"({"objects": [)" + roots + R"({"name": "List", "children": [)" + children +
         R"({"name": "Last"}]}, {"name": "Root 3", "children": [{"name": "Deep"}]},
         {"name": "Holder", "components": [{"type": "Everything", "fields": {
           "levels": ["List/Item 7", "List/Item 25", "Root 3/Deep", "Root 19", "List/Last"]}}]}]})");
    auto& e = find<Everything>("Holder");
    ASSERT_EQ(e.levels.size(), 5u);
    for (std::size_t i = 0; i < e.levels.size(); ++i) {
        // get_field turns the reference back into path text. Handing that text to find_object must
        // reach the same object, which ties the two look-ups together even for repeated names.
        const std::string path = registry.get_field(e, "levels")[i].get<std::string>();
        EXPECT_EQ(e.levels[i].get(), world.find_object(path)) << path;
    }
    EXPECT_EQ(e.levels[0]->get_component<Listener>()->tag_text, "7") << "the first 'Item 7', not the second";
    EXPECT_EQ(e.levels[2]->name(), "Deep") << "the second 'Root 3' has it: roots are tried in turn";
}

TEST_F(SceneFile, ReadsOnAWorkerWhenLoadingIsThreaded) {
    test_support::TempDir dir;
    // The nested coin makes the load fetch a template as well as read the scene. The instance has
    // no name of its own and takes "Coin" from the template, hence the path checked at the end.
    auto file = dir.write("scenes/menu.json", R"({"objects": [{"name": "Canvas", "rect": {}, "children": [{"template": "coin"}]}]})");
    world.scenes().set_build_list(
        {SceneEntry{"menu", [this, file] { return std::make_unique<FileSceneBuilder>(file, resources, registry); }}});
    world.scenes().set_threaded_loading(true);
    AsyncOperation op = world.scenes().load_async(0);
    // Stepping lets the world take over what has been read, and the 1 ms sleep gives another
    // thread time to work. The limit of 5000 rounds means at least five seconds of waiting before
    // the test gives up.
    for (int i = 0; i < 5000 && !op.is_done(); ++i) {
        world.step(frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(op.is_done());
    EXPECT_FALSE(op.failed()) << op.error();
    EXPECT_NE(world.find_object("Canvas/Coin/Label"), nullptr);
}

} // namespace
