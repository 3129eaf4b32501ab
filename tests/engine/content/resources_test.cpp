/*
 * Checks how a resource name becomes a picture, sound, data asset or template, and what a caller
 * sees when it can't. Two ways in are compared: load gives null and leaves a line in the log,
 * while require throws a ContentError that carries the problem text. The tests use the shared
 * fixture files, or a second Resources over a temporary folder where broken files can be written.
 * Loaded results are kept by name, so earlier calls in a test can affect later ones.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "tests/engine/content/content_fixture.hpp"

using namespace engine;
using test_support::ContentTest;

namespace {

struct ResourcesByName : ContentTest {
    // gtest builds a new fixture object for each test, so the line counts and the at(0) look-up
    // below cover one test's messages.
    MemoryLogSink log;
};

TEST_F(ResourcesByName, PicturesSoundsAndDataLoadByNameAndAreCached) {
    auto coin = resources.load<Sprite>("ui/coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->name, "ui/coin");
    EXPECT_EQ(coin->width, 4);
    EXPECT_EQ(coin->height, 2);
    EXPECT_TRUE(coin->rgba.empty()) << "headless keeps the size only";
    EXPECT_EQ(resources.load<Sprite>("ui/coin"), coin);

    // The name was already loaded without pixels, so this also shows that the cached size-only
    // picture isn't the answer once pixels are wanted: 4 x 2 pixels at 4 bytes each make 32 bytes.
    resources.set_keep_pixels(true);
    auto full = resources.load<Sprite>("ui/coin");
    ASSERT_EQ(full->rgba.size(), 4u * 2u * 4u);
    EXPECT_EQ(full->rgba[0], 255);
    EXPECT_EQ(full->rgba[1], 200);

    auto click = resources.load<AudioClip>("sounds/click");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->name, "sounds/click");
    EXPECT_EQ(click->samples.size(), 80u);

    auto stats = resources.load<DataAsset>("stats");
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->type_name(), "Stats");
    auto s = stats->read<test_types::Stats>(registry);
    EXPECT_FLOAT_EQ(s.Time, 2.5f);
    EXPECT_EQ(s.To, glm::vec3(1, 2, 3));
    EXPECT_EQ(s.Count, 4);
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(ResourcesByName, AMissingPictureIsNullAndOneWarning) {
    const std::string line = "picture 'lvl_1_progress bar_anim3' not found: looked for " +
                             (test_support::fixtures() / "resources/lvl_1_progress bar_anim3.png").string();
    EXPECT_EQ(resources.load<Sprite>("lvl_1_progress bar_anim3"), nullptr);
    // Asking again is null again but adds no second warning; the count below stays at 1.
    EXPECT_EQ(resources.load<Sprite>("lvl_1_progress bar_anim3"), nullptr);
    EXPECT_EQ(log.count(line), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::warning);
    try {
        resources.require<Sprite>("lvl_1_progress bar_anim3");
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_EQ(e.problem().text(), line);
    }
}

TEST_F(ResourcesByName, WrongKindsBadNamesAndBrokenFilesAreClearErrors) {
    test_support::TempDir dir;
    dir.write("resources/broken.png", "not a png at all");
    dir.write("resources/noise.wav", "RIFF");
    dir.write("resources/odd.json", R"({"something": 1})");
    dir.write("resources/badstats.json", R"({"type": "Stats", "data": {"Count": "many"}})");
    Resources res(dir.path() / "resources", &registry);
    // Gives the error text, or "loaded" when nothing is thrown, so a missing error shows as a
    // readable mismatch and the checks after it still run.
    auto problem = [&](auto load) {
        try {
            load();
        } catch (const ContentError& e) {
            return e.problem().text();
        }
        return std::string("loaded");
    };
    const std::string root = (dir.path() / "resources").string();
    EXPECT_EQ(problem([&] { res.require<Sprite>("broken"); }),
              root + "/broken.png: picture 'broken': not a PNG stb_image can read (unknown image type)");
    EXPECT_EQ(problem([&] { res.require<AudioClip>("noise"); }), root + "/noise.wav: sound 'noise': not a RIFF/WAVE file");
    EXPECT_EQ(problem([&] { res.require<ObjectTemplate>("odd"); }),
              root + "/odd.json: is not a template: a template file is {\"template\": {object}}");
    // Goes through the fixture's resources rather than res, because coin.json is a fixture file
    // and isn't in the temporary folder.
    EXPECT_EQ(problem([&] { resources.require<DataAsset>("coin"); }),
              (test_support::fixtures() / "resources/coin.json").string() + ": holds a template, not a data asset");
    EXPECT_EQ(problem([&] { res.require<DataAsset>("badstats"); }),
              root + "/badstats.json: data.Count: expected a whole number, found \"many\"");
    EXPECT_EQ(problem([&] { res.require<Sprite>("../secret"); }),
              "'../secret' is not a resource name (names are relative and have no extension, like \"ui/coin\")");
    EXPECT_EQ(res.load<Sprite>("broken"), nullptr);
    EXPECT_EQ(log.lines().at(0).level, LogLevel::error) << "broken, not missing";
}

TEST_F(ResourcesByName, ResourcesMadeByCodeAreFoundFirst) {
    auto made = std::make_shared<Sprite>();
    made->name = "ui/coin";
    made->width = 99;
    // A file of this name exists too, with width 4; the 99 tells which of the two came back.
    resources.add<Sprite>("ui/coin", made);
    EXPECT_EQ(resources.load<Sprite>("ui/coin")->width, 99);
    auto code = std::make_shared<CodeTemplate>("dot", [](World& w, Transform* p) -> GameObject& { return w.create_object("Dot", p); });
    resources.add<ObjectTemplate>("dot", code);
    GameObject& dot = world.instantiate(*resources.load_template("dot"));
    EXPECT_EQ(&dot, world.find_object("Dot"));
}

} // namespace
