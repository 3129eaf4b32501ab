// Mesh assets: the OBJ subset they are read from, by name through the resources, and the
// box a mesh renderer draws them in.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/resources.hpp"
#include "engine/core/world.hpp"
#include "engine/render/mesh_asset.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// A temporary directory that lives as long as the object and is deleted with all its contents.
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "brannoch-mesh-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs a writable string that ends in them,
        // and it returns that same buffer.
        path_ = ::mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ec;
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        fs::remove_all(path_, ec);
    }
    fs::path write(const std::string& relative, const std::string& text) const {
        const fs::path p = path_ / relative;
        fs::create_directories(p.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode keeps the line ends as given.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Turns the outcome of a parse into text that can be compared. An exception of another type passes
// through and fails the test.
std::string problem_of(const std::string& text) {
    try {
        parse_mesh_obj(text, "m.obj", "m");
    } catch (const ContentError& e) {
        return e.problem().text();
    }
    return "loaded";
}

// A quad with colours and shared normals, and a triangle that brings no normals of its own.
constexpr const char* quad_and_triangle = R"(# a quad facing -z and a triangle facing +x
o Card
v 0 0 0 1 0 0
v 1 0 0 0 1 0
v 1 1 0 0 0 1
v 0 1 0
vn 0 0 -2
s off
f 1//1 4//1 3//1 2//1
v 2 0 0
v 2 0 1
v 2 1 0   # trailing comment
f -3 -1 -2
)";

TEST(MeshAsset, ReadsColoursNormalsQuadsAndFacesWithoutNormals) {
    auto m = parse_mesh_obj(quad_and_triangle, "card.obj", "card");
    EXPECT_EQ(m->name, "card");
    ASSERT_EQ(m->triangle_count(), 3u);
    // Four corners from the quad and three from the triangle. Negative face numbers count back
    // from the latest vertex: with seven read, -3 -1 -2 means vertices 5, 7 and 6.
    ASSERT_EQ(m->positions.size(), 7u) << "the quad's corners are shared by its two triangles";
    // The quad is split as a fan from its first corner.
    EXPECT_EQ(std::vector<std::uint32_t>(m->indices.begin(), m->indices.begin() + 6), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(m->colors[0], glm::vec3(1, 0, 0));
    // Vertices are stored in the order the faces use them. The quad lists 1 4 3 2, so index 1 is
    // the file's fourth vertex, the one without a colour.
    EXPECT_EQ(m->colors[1], glm::vec3(1, 1, 1)) << "a vertex without a colour is white";
    EXPECT_EQ(m->normals[0], glm::vec3(0, 0, -1)) << "normals are made unit length";
    for (std::size_t t = 0; t < m->triangle_count(); ++t) {
        const glm::vec3 a = m->positions[m->indices[3 * t]], b = m->positions[m->indices[3 * t + 1]],
                        c = m->positions[m->indices[3 * t + 2]];
        // The winding must turn the same way as the stored normal. For the quad's first triangle,
        // (0, 1, 0) cross (1, 1, 0) is (0, 0, -1), which matches its normal.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), m->normals[m->indices[3 * t]]), 0.f) << "triangle " << t;
    }
    // The triangle's own normal follows its winding: (2,0,0) (2,1,0) (2,0,1) turns about +x.
    EXPECT_EQ(m->normals[m->indices[6]], glm::vec3(1, 0, 0));
    EXPECT_EQ(m->lo, glm::vec3(0, 0, 0));
    // The box covers both faces: the triangle stretches it to x = 2 and z = 1.
    EXPECT_EQ(m->hi, glm::vec3(2, 1, 1));
}

// Compares whole messages, so a change of wording in the parser has to be repeated here.
TEST(MeshAsset, BrokenFilesNameTheFileAndTheLine) {
    // One enormous token is quoted by its first characters only.
    const std::string digits = "1" + std::string(99999, '0');
    // Each row is a complete file and its message. Lines count from 1 and blank ones are included,
    // so the third row from two empty lines is m.obj:3, while a problem of the whole file, such as
    // having no faces, carries no line. Vertex numbers start at 1, which puts 0 out of range.
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        {"v 0 0 0\nv 1 0 zero\n", "m.obj:2: 'zero' is not a number"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "m.obj:4: vertex 4 is out of range: the file has 3 vertices before this line"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 0\n", "m.obj:4: vertex 0 is out of range: the file has 3 vertices before this line"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//2 3//1\n",
         "m.obj:5: normal 2 is out of range: the file has 1 normal before this line"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1/1 2/1/1 3/1/1\n",
         "m.obj:4: a face corner is \"v\" or \"v//vn\" (no texture coordinates), found '1/1/1'"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "m.obj:3: a face needs at least three corners"},
        {"v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n", "m.obj:4: a face without normals has no area, so no side faces out"},
        {"v 0 0 0 1\n", "m.obj:1: a vertex is \"v x y z\" or \"v x y z r g b\""},
        {"v 0 0 0 1 2 0\n", "m.obj:1: a vertex colour is three numbers from 0 to 1"},
        {"v 0 0 nan\n", "m.obj:1: 'nan' is not a number"},
        {"vn 0 0 0\n", "m.obj:1: a normal of length 0"},
        {"\n\nvt 0 1\n", "m.obj:3: unknown statement 'vt' (a mesh file holds v, vn and f lines; o, g and s are passed over)"},
        {"v 0 0 0\n", "m.obj: has no faces: a mesh needs at least one \"f\" line"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 x\n", "m.obj:4: 'x' is not a vertex number"},
        {"v 0 0 " + digits + "\n", "m.obj:1: '" + digits.substr(0, 32) + "...' (100000 bytes) is not a number"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 " + digits + "\n",
         "m.obj:4: '" + digits.substr(0, 32) + "...' (100000 bytes) is not a vertex number"},
        {std::string(50, 'w') + "\n", "m.obj:1: unknown statement '" + std::string(32, 'w') +
                                          "...' (50 bytes) (a mesh file holds v, vn and f lines; o, g and s are passed over)"},
    };
    for (const auto& c : cases) EXPECT_EQ(problem_of(c.text), c.problem) << c.text;
}

TEST(MeshAsset, LoadsByNameOnceAndBrokenOrMissingFilesAreNamed) {
    Folder dir;
    dir.write("resources/meshes/card.obj", quad_and_triangle);
    dir.write("resources/meshes/bad.obj", "v 0 0 0\nv 1 0 0\nf 1 2 7\n");
    // Names are looked up below this folder and without the extension: "meshes/card" is read from
    // meshes/card.obj.
    Resources resources(dir.path() / "resources");
    auto card = resources.require<MeshAsset>("meshes/card");
    EXPECT_EQ(card->name, "meshes/card");
    // Compares the handles, so a second parse with equal contents would not pass.
    EXPECT_EQ(resources.load<MeshAsset>("meshes/card"), card) << "cached";
    const std::string root = (dir.path() / "resources/meshes").string();
    // Like problem_of, but goes through the resource lookup, so the messages carry the full file
    // path.
    auto problem = [&](const char* name) {
        try {
            resources.require<MeshAsset>(name);
        } catch (const ContentError& e) {
            return e.problem().text();
        }
        return std::string("loaded");
    };
    EXPECT_EQ(problem("meshes/bad"), root + "/bad.obj:3: vertex 7 is out of range: the file has 2 vertices before this line");
    EXPECT_EQ(problem("meshes/gone"), "mesh 'meshes/gone' not found: looked for " + root + "/gone.obj");
}

// The expected values are exact in floating point, so they can be compared without a tolerance.
TEST(MeshAsset, RendererBoundsAreTheAssetsBoxScaledAndMoved) {
    World world;
    GameObject& o = world.create_object("Rifle");
    o.transform().set_position({10, 0, 0});
    auto& r = o.add_component<MeshRenderer>();
    r.primitive = Primitive::mesh;
    r.mesh = parse_mesh_obj(quad_and_triangle, "card.obj", "card"); // (0, 0, 0) to (2, 1, 1)
    r.size = {2, 1, 1};
    r.offset = {0, 5, 0};
    const Bounds b = r.bounds();
    // The asset's centre (1, 0.5, 0.5) is scaled by the size to (2, 0.5, 0.5), then moved by the
    // offset and the object's position to (12, 5.5, 0.5).
    EXPECT_EQ(b.center, glm::vec3(12, 5.5f, 0.5f));
    EXPECT_EQ(b.extents, glm::vec3(2, 0.5f, 0.5f));
    // Without its asset it keeps a unit box's bounds, as it is drawn.
    r.mesh = nullptr;
    // Half of a unit box is 0.5 a side, and the size (2, 1, 1) still applies.
    EXPECT_EQ(r.bounds().extents, glm::vec3(1, 0.5f, 0.5f));
}

} // namespace
