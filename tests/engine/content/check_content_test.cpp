/*
 * Runs the content check over small content folders that each test writes to a temporary
 * directory, and compares the problem lines it gives, mostly as whole texts in a fixed order. A
 * test writes a build list, scenes and resources, then calls a fixture helper that flattens the
 * report into strings. Some tests also load the same files the way the game does. The last test
 * uses an asset kind made up here, whose reader and traits must be defined before it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/animation/animation_clip.hpp"
#include "engine/content/check_content.hpp"
#include "engine/content/json_text.hpp"
#include "tests/engine/content/content_fixture.hpp"

using namespace engine;
using test_support::ContentTest;
using Lines = std::vector<std::string>;

namespace {

struct CheckContent : ContentTest {
    test_support::TempDir dir;

    // Keeps the report's order, which the tests compare: problems of the build list and its scenes
    // come before those of the resources, which follow in name order.
    Lines check() {
        Lines out;
        for (const auto& p : check_content_report(dir.path(), registry).problems) out.push_back(p.text());
        return out;
    }
};

TEST_F(CheckContent, AllWellGivesNoLines) {
    dir.write("build.json", R"({"scenes": ["scenes/start.json"]})");
    dir.write("scenes/start.json", R"({"scene": "start", "objects": [{"template": "dot"}]})");
    dir.write("resources/dot.json", R"({"template": {"name": "Dot", "rect": {}}})");
    dir.write("resources/README.txt", "notes are not resources");
    auto report = check_content_report(dir.path(), registry);
    EXPECT_TRUE(report.problems.empty());
    // An empty list would also come from a check that read nothing, so the counts prove that both
    // files were found. README.txt is not counted as a resource.
    EXPECT_EQ(report.scenes, 1);
    EXPECT_EQ(report.resources, 1);
}

TEST_F(CheckContent, EachProblemOnceNamingFileObjectAndField) {
    const auto d = dir.path().string();
    dir.write("build.json", R"({"scenes": ["scenes/a.json", {"name": "b", "file": "scenes/b.json"}, "scenes/missing.json"]})");
    // The inner object is never closed, so the ] at the start of the third line is the first wrong
    // character: hence 3:1.
    dir.write("scenes/a.json", "{\"objects\": [\n  {\"name\": \"A\"\n]}");
    // Neither child has a name of its own, so the path uses the template's resource name, as in
    // Canvas/bad. The first child's failure must not hide the second's.
    dir.write("scenes/b.json", R"({"objects": [{"name": "Canvas", "children": [{"template": "bad"}, {"template": "gone"}]}]})");
    // OnPlain is a handler of Listener, not a field. The problem shows twice: once for the scene
    // that uses the template, once for the file itself.
    dir.write("resources/bad.json", R"({"template": {"name": "Bad", "components": [{"type": "Listener", "fields": {"OnPlain": 1}}]}})");
    dir.write("resources/data.json", R"({"type": "Stat", "data": {}})");
    EXPECT_EQ(check(), (Lines{
                           d + "/scenes/a.json:3:1: does not parse: syntax error while parsing object - unexpected ']'; expected '}'",
                           d + "/scenes/b.json: Canvas/bad: template 'bad' is broken: " + d +
                               "/resources/bad.json: Bad: Listener.OnPlain: unknown field 'OnPlain' of Listener",
                           d + "/scenes/b.json: Canvas/gone: template 'gone' not found: looked for " + d + "/resources/gone.json",
                           d + "/scenes/missing.json: cannot be opened",
                           d + "/resources/bad.json: Bad: Listener.OnPlain: unknown field 'OnPlain' of Listener",
                           d + "/resources/data.json: type: unknown record type 'Stat' (did you mean 'Stats'?)",
                       }));
}

TEST_F(CheckContent, HostileBuildListsAreProblemsNotReads) {
    const auto d = dir.path().string();
    // The third path looks as if it stays inside: scenes/.. cancels out, and the next .. then
    // climbs above the content folder. Looking at the first path element alone would miss it.
    const struct {
        const char* build;
        std::string line;
    } cases[] = {
        {R"({"scenes": []})", d + "/build.json: scenes: the build list names no scenes; scene 0 is the one the game starts with"},
        {R"({"scenes": ["../../etc/passwd"]})", d + "/build.json: scenes[0]: the scene file is a path inside the content folder"},
        {R"({"scenes": ["scenes/../../x.json"]})", d + "/build.json: scenes[0]: the scene file is a path inside the content folder"},
        {R"({"scenes": ["scenes"]})", d + "/scenes: is a folder, not a file"},
    };
    // Creates the scenes folder that the last case names as if it were a file. No case lists this
    // scene itself.
    dir.write("scenes/start.json", R"({"objects": []})");
    for (const auto& c : cases) {
        dir.write("build.json", c.build);
        EXPECT_EQ(check(), (Lines{c.line})) << c.build;
        // The game, starting, meets the same problem.
        EXPECT_THROW(load_build_list(dir.path()).at(0).make()->prepare([](float) {}), ContentError) << c.build;
    }
}

// A name given to many scenes is one line, however often it comes: not one per pair.
TEST_F(CheckContent, EachNameGivenToSeveralScenesIsOneLine) {
    const auto d = dir.path().string();
    dir.write("scenes/a.json", R"({"objects": []})");
    dir.write("scenes/b.json", R"({"objects": []})");
    // A plain entry is named after its file, so entries 0, 1 and 4 are 'a'; entry 2 is named 'b'
    // outright and clashes with 3. Each line stands at the second holder of the name and points
    // back to the first.
    dir.write("build.json", R"({"scenes": ["scenes/a.json", "scenes/a.json", {"name": "b", "file": "scenes/a.json"},
                                           "scenes/b.json", "scenes/a.json"]})");
    EXPECT_EQ(check(), (Lines{
                           d + "/build.json: scenes[1]: 3 scenes are named 'a' (the first is scenes[0])",
                           d + "/build.json: scenes[3]: two scenes are named 'b' (the first is scenes[2])",
                       }));
    // With 4000 equal names, a line per pair would give 4000 * 3999 / 2 = 7,998,000 lines. The
    // comma goes before each entry but the first, as JSON allows no trailing one.
    std::string many = R"({"scenes": [)";
    for (int i = 0; i < 4000; ++i) many += std::string(i ? "," : "") + R"("scenes/a.json")";
    dir.write("build.json", many + "]}");
    EXPECT_EQ(check(), (Lines{d + "/build.json: scenes[1]: 4000 scenes are named 'a' (the first is scenes[0])"}));
}

// A build list or data asset written for a format this game does not know is refused, as a
// scene or template is; the version it knows reads.
TEST_F(CheckContent, ABuildListOrDataAssetOfAnUnknownFormatIsRefused) {
    const auto d = dir.path().string();
    dir.write("scenes/start.json", R"({"objects": []})");
    // A missing format is accepted, so each refused case has one bad file and one line. The string
    // "1" is refused too: the type must match, not only the digit.
    const struct {
        const char* build;
        const char* data;
        Lines lines;
    } cases[] = {
        {R"({"format": 1, "scenes": ["scenes/start.json"]})", R"({"format": 1, "type": "Stats", "data": {}})", {}},
        {R"({"format": 2, "scenes": ["scenes/start.json"]})", R"({"type": "Stats", "data": {}})",
         {d + "/build.json: format: unknown format 2; this engine reads format 1"}},
        {R"({"format": "1", "scenes": ["scenes/start.json"]})", R"({"type": "Stats", "data": {}})",
         {d + "/build.json: format: unknown format \"1\"; this engine reads format 1"}},
        {R"({"scenes": ["scenes/start.json"]})", R"({"format": 2, "type": "Stats", "data": {}})",
         {d + "/resources/stats.json: format: unknown format 2; this engine reads format 1"}},
    };
    for (const auto& c : cases) {
        dir.write("build.json", c.build);
        dir.write("resources/stats.json", c.data);
        EXPECT_EQ(check(), c.lines) << c.build << " " << c.data;
    }
}

// Every kind of content file is refused past 64 MiB, naming the file and the limit, before
// it is read: the files here are sparse, so they take no disk and reading one would show.
TEST_F(CheckContent, FilesPastTheSizeLimitAreRefusedBeforeTheyAreRead) {
    const auto d = dir.path().string();
    auto huge = [&](const std::string& relative) {
        const auto p = dir.write(relative, "");
        // One byte over is the smallest size that must be refused: 64 MiB is 67,108,864 bytes, so
        // the file has 67,108,865.
        std::filesystem::resize_file(p, max_content_file_bytes + 1);
    };
    const std::string limit = ": is larger than 64 MiB, the most a content file may have";
    dir.write("build.json", R"({"scenes": ["scenes/start.json", "scenes/huge.json"]})");
    dir.write("scenes/start.json", R"({"objects": []})");
    const struct {
        const char* file;
        std::string line;
    } cases[] = {
        {"scenes/huge.json", d + "/scenes/huge.json" + limit},
        {"resources/huge_clip.anim", d + "/resources/huge_clip.anim" + limit},
        {"resources/huge_mesh.obj", d + "/resources/huge_mesh.obj" + limit},
        {"resources/huge_picture.png", d + "/resources/huge_picture.png" + limit},
        {"resources/huge_sound.wav", d + "/resources/huge_sound.wav" + limit},
        {"resources/huge_template.json", d + "/resources/huge_template.json" + limit},
    };
    Lines expected;
    for (const auto& c : cases) {
        huge(c.file);
        expected.push_back(c.line);
    }
    EXPECT_EQ(check(), expected);
    // No scenes without the list; the resources are checked all the same.
    huge("build.json");
    // The scene's line was pushed first and is replaced here: without a readable build list,
    // huge.json is not reached as a scene. The five resource lines stay as they are.
    expected.front() = d + "/build.json" + limit + ": the build list names the scenes";
    EXPECT_EQ(check(), expected);
}

// Many problems are each reported once, and quickly: the check keeps what it has seen in a set.
TEST_F(CheckContent, ManyProblemsEachOnce) {
    std::string objects;
    // For i = 7 this adds {"name": "o7", "tag": 5}. A number is not valid as a tag, and the
    // distinct names make 20,000 distinct problem texts.
    for (int i = 0; i < 20000; ++i) objects += std::string(i ? "," : "") + R"({"name": "o)" + std::to_string(i) + R"(", "tag": 5})";
    // The same file is listed under two names, so its problems are met twice; if repeats were kept
    // there would be 40,000 lines.
    dir.write("build.json", R"({"scenes": ["scenes/a.json", {"name": "again", "file": "scenes/a.json"}]})");
    dir.write("scenes/a.json", R"({"objects": [)" + objects + "]}");
    EXPECT_EQ(check().size(), 20000u);
}

// Clips are resources of their own (name.anim): a scene names them, the check reads them.
TEST_F(CheckContent, AnimationClipsLoadByNameAndBrokenOnesAreNamed) {
    const auto d = dir.path().string();
    dir.write("build.json", R"({"scenes": ["scenes/start.json"]})");
    dir.write("scenes/start.json", R"({"scene": "start", "objects": [{"name": "Deer", "components": [
        {"type": "Animation", "fields": {"clips": ["clips/run", "clips/gone"]}}]}]})");
    dir.write("resources/clips/run.anim", R"({"name": "Run", "length": 0.5, "wrap_mode": "loop", "tracks": [
        {"path": "Leg", "property": "rotation", "keys": [{"time": 0, "value": [30, 0, 0]}, {"time": 0.5, "value": [-30, 0, 0]}]}]})");
    dir.write("resources/clips/bad.anim", R"({"name": "Bad", "tracks": [{"path": "Leg", "property": "colour"}]})");
    const Lines lines = check();
    // The indexing below needs both lines, so a wrong count must end the test here.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], d + "/scenes/start.json: Deer: Animation.clips[1]: animation clip 'clips/gone' not found: looked for " +
                            d + "/resources/clips/gone.anim");
    EXPECT_NE(lines[1].find(d + "/resources/clips/bad.anim: animation clip 'Bad'"), std::string::npos) << lines[1];

    Resources resources(dir.path() / "resources", &registry);
    auto run = resources.require<AnimationClip>("clips/run");
    EXPECT_EQ(run->name, "Run");
    EXPECT_EQ(run->resource_name, "clips/run");
    EXPECT_EQ(run->wrap_mode, WrapMode::loop);
    ASSERT_EQ(run->tracks.size(), 1u);
    EXPECT_EQ(run->tracks[0].path, "Leg");
}

// A mesh renderer names its mesh by resource name: an unknown one is the scene's problem at
// the field, a broken file is its own with the line.
TEST_F(CheckContent, MeshesNamedInScenesAreFoundAndBrokenOnesGiveTheirLine) {
    const auto d = dir.path().string();
    dir.write("build.json", R"({"scenes": ["scenes/start.json"]})");
    dir.write("scenes/start.json", R"({"scene": "start", "objects": [{"name": "Player", "children": [
        {"name": "Rifle", "components": [{"type": "MeshRenderer", "fields": {"primitive": 5, "mesh": "meshes/rifle"}}]},
        {"name": "Spare", "components": [{"type": "MeshRenderer", "fields": {"primitive": 5, "mesh": "meshes/rilfe"}}]}]}]})");
    dir.write("resources/meshes/rifle.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // The face on the fourth line uses vertex 9 where only 3 exist; OBJ counts vertices from 1. No
    // scene names this mesh, yet the check reads it.
    dir.write("resources/meshes/bent.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3 9\n");
    EXPECT_EQ(check(), (Lines{
                           d + "/scenes/start.json: Player/Spare: MeshRenderer.mesh: mesh 'meshes/rilfe' not found: looked for " +
                               d + "/resources/meshes/rilfe.obj",
                           d + "/resources/meshes/bent.obj:4: vertex 9 is out of range: the file has 3 vertices before this line",
                       }));
}

// A module's own kind of file: the check reads the files of the kinds the registry holds and
// passes over the rest; two kinds may not share an extension.
struct Note {
    std::string name, text;
};
// The exception's text becomes the problem line as it stands, so the reader must put the file into
// it. The result goes out as const void, but the shared_ptr still destroys it as a Note.
std::shared_ptr<const void> read_note(const AssetFile& f) {
    std::ifstream in(f.file);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find("bad") != std::string::npos) throw std::runtime_error(f.file.string() + ": a bad note");
    return std::make_shared<const Note>(Note{f.name, text});
}
// Needs static storage, since the constexpr reference in the traits below can bind only to such an
// object.
constexpr AssetKind note_asset{"note", ".note", false, false, &read_note};

} // namespace

// Ties Note to its kind and must come before the first require of a Note. A specialisation has to
// stand in a namespace enclosing the template's own, so the unnamed namespace is closed above and
// opened again below.
template <>
struct engine::AssetTraits<Note> {
    static constexpr const AssetKind& kind = note_asset;
    static std::string name_of(const Note& n) { return n.name; }
};

namespace {

TEST_F(CheckContent, ReadsTheKindsModulesRegisterAndPassesOverOthers) {
    const auto d = dir.path().string();
    dir.write("build.json", R"({"scenes": ["scenes/start.json"]})");
    dir.write("scenes/start.json", R"({"objects": []})");
    dir.write("resources/good.note", "fine");
    dir.write("resources/worse.note", "bad");
    EXPECT_EQ(check(), Lines{}) << "not registered: not a resource";

    // Registering the very same kind again is accepted, and worse.note still gives one line.
    registry.add_asset_kind(note_asset);
    registry.add_asset_kind(note_asset);
    EXPECT_EQ(check(), (Lines{d + "/resources/worse.note: a bad note"}));
    Resources resources(dir.path() / "resources", &registry);
    EXPECT_EQ(resources.require<Note>("good")->text, "fine");

    // The same extension under another name: a .note file would then belong to two kinds at once.
    constexpr AssetKind clash{"other note", ".note", false, false, &read_note};
    EXPECT_THROW(registry.add_asset_kind(clash), std::logic_error);
}

} // namespace
