/*
 * Feeds broken scene texts to the content reader and checks the exact problems it reports. Most
 * are a single text with a single fault, compared with the one line it must give. The others check
 * that a file with several faults has them all listed with nothing built, and that input nested
 * very deeply ends in an ordinary problem. The reader gets its pictures, templates and component
 * types from the shared content fixture, so the expected lines depend on what that fixture
 * provides.
 */
#include <gtest/gtest.h>

#include "tests/engine/content/content_fixture.hpp"

using namespace engine;
using test_support::ContentTest;

namespace {

// Adds nothing to the shared fixture and only gives these tests their own group name.
struct BrokenFiles : ContentTest {};

// Each broken scene and the one line it must give.
TEST_F(BrokenFiles, EachProblemNamesFileObjectAndField) {
    struct Case {
        const char* what;
        std::string text;
        std::string line;
    } cases[] = {
        {"does not parse", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
         "broken.json:2:16: does not parse: syntax error while parsing object key - unexpected '}'; expected string literal"},
        {"number too large", R"({"objects": [{"name": "A", "layer": 1e999}]})",
         "broken.json:1:37: layer: the number 1e999 is too large to read"},
        {"key written twice", "{\"objects\": [{\"name\": \"A\",\n  \"name\": \"B\"}]}",
         "broken.json:2:3: name: the key \"name\" is written twice in one object"},
        {"not a scene", "[1, 2]", "broken.json: a scene file is an object {\"scene\": name, \"objects\": [...]}"},
        {"unknown component type", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Lisener"}]}]}]})",
         "broken.json: A/B: Lisener: unknown component type 'Lisener' (did you mean 'Listener'?)"},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Listener", "fields": {"tag": "x"}}]}]})",
         "broken.json: A: Listener.tag: unknown field 'tag' of Listener"},
        {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"speed": "fast"}}]}]})",
         "broken.json: A: Everything.speed: expected a number, found \"fast\""},
        {"wrong type in a list", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"points": [[1, 2, 3], [1, 2]]}}]}]})",
         "broken.json: A: Everything.points[1]: expected a list of 3 numbers, found a list of 2 items"},
        {"reference to nothing", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"levels": ["A", "Canvas/Nope"]}}]}]})",
         "broken.json: A: Everything.levels[1]: reference 'Canvas/Nope' resolves to nothing"},
        {"reference of the wrong kind", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"caption": "A"}}]}]})",
         "broken.json: A: Everything.caption: 'A' has no Text (it has Everything)"},
        {"reference to a rect that is not one", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"panel": "A"}}]}]})",
         "broken.json: A: Everything.panel: 'A' is not a user-interface object (it has a transform, not a rect)"},
        {"unknown handler", R"({"objects": [{"name": "A", "rect": {}, "components": [{"type": "Listener"}, {"type": "Button", "fields": {"on_click": [{"target": "A", "handler": "OnPlian"}]}}]}]})",
         "broken.json: A: Button.on_click[0]: no handler 'OnPlian' on 'A' (did you mean 'OnPlain'?)"},
        {"handler argument that does not fit", R"({"objects": [{"name": "A", "rect": {}, "components": [{"type": "Listener"}, {"type": "Button", "fields": {"on_click": [{"target": "A", "handler": "OnLevel", "arg": "three"}]}}]}]})",
         "broken.json: A: Button.on_click[0]: Listener.OnLevel takes an int, and \"arg\" \"three\" is not one"},
        {"handler that needs its argument", R"({"objects": [{"name": "A", "rect": {}, "components": [{"type": "Listener"}, {"type": "Button", "fields": {"on_click": [{"target": "A", "handler": "OnLevel"}]}}]}]})",
         "broken.json: A: Button.on_click[0]: Listener.OnLevel takes an int; give it with \"arg\""},
        {"binding target that resolves to nothing", R"({"objects": [{"name": "A", "rect": {}, "components": [{"type": "Button", "fields": {"on_click": [{"target": "B", "handler": "OnPlain"}]}}]}]})",
         "broken.json: A: Button.on_click[0]: reference 'B' resolves to nothing"},
        {"template that does not exist", R"({"objects": [{"name": "Canvas", "children": [{"template": "ui/nothing"}]}]})",
         ("broken.json: Canvas/ui/nothing: template 'ui/nothing' not found: looked for " +
          (test_support::fixtures() / "resources/ui/nothing.json").string())},
        {"override path that leads nowhere", R"({"objects": [{"template": "coin", "overrides": [{"path": "Lable", "active": false}]}]})",
         "broken.json: Coin: overrides: override path 'Lable' leads to nothing inside template 'coin'"},
        {"override of a component the object lacks", R"({"objects": [{"template": "coin", "overrides": [{"path": "Label", "component": "Image", "fields": {}}]}]})",
         "broken.json: Coin/Label: Image: no Image on 'Label' to override"},
        {"picture that does not exist", R"({"objects": [{"name": "A", "rect": {}, "components": [{"type": "Image", "fields": {"sprite": "ui/none"}}]}]})",
         ("broken.json: A: Image.sprite: picture 'ui/none' not found: looked for " +
          (test_support::fixtures() / "resources/ui/none.png").string())},
        {"layer out of range", R"({"objects": [{"name": "A", "layer": 40}]})", "broken.json: A: layer: the number 40 is outside 0..31"},
        {"unknown key", R"({"objects": [{"name": "A", "chidren": []}]})", "broken.json: A: unknown key 'chidren' in an object (did you mean 'children'?)"},
        {"unknown key far too long to quote", R"({"objects": [{"name": "A", ")" + std::string(100000, 'k') + R"(": []}]})",
         "broken.json: A: unknown key 'kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...' (100000 bytes) in an object"},
        {"transform given as a component", R"({"objects": [{"name": "A", "components": [{"type": "Transform"}]}]})",
         "broken.json: A: Transform: Transform comes with every object; set it with the object's \"transform\" or \"rect\""},
    };
    // The whole line is compared, so a change to the wording of a message needs the same change in
    // its row.
    for (const auto& c : cases) EXPECT_EQ(problem(c.text), c.line) << c.what;
}

TEST_F(BrokenFiles, EveryProblemOfAFileIsListedAndNothingIsBuilt) {
    try {
        // Three faults across two objects: an unknown component type, a number where a text
        // belongs, and a layer below 0. The reader has to go on after the first to find the
        // others.
        read_scene_text(R"({"objects": [{"name": "A", "components": [{"type": "Nope"}, {"type": "Listener", "fields": {"tag_text": 3}}]}, {"name": "B", "layer": -1}]})",
                        "broken.json", resources, registry);
        // Reached only if the broken text was accepted.
        FAIL();
    } catch (const ContentError& e) {
        // Stops the test when the count is wrong, since the next lines index into the list.
        ASSERT_EQ(e.problems().size(), 3u);
        // The second entry belongs to the second component of the first object, so the fault
        // before it did not keep that object's other components from being checked.
        EXPECT_EQ(e.problems()[1].text(), "broken.json: A: Listener.tag_text: expected a text in quotes, found 3");
        // The exception's own message is the first problem plus the number left over, here 3 - 1 =
        // 2.
        EXPECT_EQ(std::string(e.what()), e.problems()[0].text() + " (and 2 more problems)");
    }
    // A scene with problems must leave the world as it was, with no half-built objects.
    EXPECT_TRUE(world.objects().empty());
}

TEST_F(BrokenFiles, DeepOrHugeInputIsRefusedNotCrashedOn) {
    // Builds 300 objects, each the only child of the one before, against a limit of 200. Every
    // bracket opened is closed again, so the text is well formed and its depth is the one thing to
    // refuse.
    std::string deep = R"({"objects": [)";
    for (int i = 0; i < 300; ++i) deep += R"({"name": "n", "children": [)";
    for (int i = 0; i < 300; ++i) deep += "]}";
    deep += "]}";
    // Only a part is looked for, so the test does not depend on how the place of the fault is
    // written.
    EXPECT_NE(problem(deep).find("objects nest deeper than 200 levels"), std::string::npos);
    // Here the depth is in a plain value and not in objects: 100000 lists, each inside the next.
    // Code that calls itself once per level could run out of stack on it.
    std::string nested_value = R"({"objects": [{"name": "A", "transform": {"position": )" + std::string(100000, '[') +
                               std::string(100000, ']') + "}}]}";
    // The outermost list holds a single item, the next list, so the message counts 1 item where 3
    // numbers belong. That is an ordinary wrong-type problem, and not the one about nested
    // objects.
    EXPECT_NE(problem(nested_value).find("A: transform.position: expected a list of 3 numbers, found a list of 1 items"),
              std::string::npos);
}

} // namespace
