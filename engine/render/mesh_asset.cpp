/*
 * Turns OBJ text into a MeshAsset, one line at a time. Vertex and normal lines fill private lists,
 * and a face line looks its corners up in them, so a face can use only what stands above it.
 * Corners become output vertices as faces need them, and a polygon becomes a fan of triangles. The
 * first bad line throws ContentError, so a caller gets a whole mesh or none. The box is worked out
 * after the last line.
 */
#include "engine/render/mesh_asset.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/content/content_error.hpp"
#include "engine/content/json_text.hpp"

namespace engine {

namespace {

// Good for one read(): the lists, the line count and the shared vertices are not reset. It keeps
// references to the file name and the mesh, so both must outlive it.
class ObjReader {
public:
    ObjReader(const std::string& file, MeshAsset& out) : file_(file), out_(out) {}

    void read(std::string_view text) {
        std::size_t at = 0;
        // With `<=`, empty text still gives one empty line, which does nothing. For "a\nb", `at`
        // goes 0, 2, 4, and 4 > 3 ends the loop.
        while (at <= text.size()) {
            ++line_;
            std::size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            statement(text.substr(at, end - at));
            at = end + 1;
        }
        if (out_.indices.empty()) fail_at(0, "has no faces: a mesh needs at least one \"f\" line");
        out_.lo = out_.hi = out_.positions.front();
        for (const glm::vec3& p : out_.positions) {
            out_.lo = glm::min(out_.lo, p);
            out_.hi = glm::max(out_.hi, p);
        }
    }

private:
    [[noreturn]] void fail_at(int line, std::string message) const {
        ContentProblem p{file_, "", "", std::move(message)};
        p.line = line;
        throw ContentError(std::move(p));
    }
    [[noreturn]] void fail(std::string message) const { fail_at(line_, std::move(message)); }

    // The line's words after the keyword, split on blanks; a '#' starts a comment.
    void split(std::string_view s) {
        words_.clear();
        if (std::size_t hash = s.find('#'); hash != std::string_view::npos) s = s.substr(0, hash);
        std::size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
            std::size_t j = i;
            while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
            if (j > i) words_.push_back(s.substr(i, j - i));
            i = j;
        }
    }

    float number(std::string_view w) const {
        float v = 0.f;
        const char* first = w.data();
        if (!w.empty() && w.front() == '+') ++first; // from_chars takes no plus sign
        auto [end, ec] = std::from_chars(first, w.data() + w.size(), v);
        // The whole word has to be used up, so "1.5x" fails. from_chars also reads "inf" and
        // "nan", which isfinite turns away.
        if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v))
            fail(quote_token(w) + " is not a number");
        return v;
    }

    // Needs three words from `first` on; statement() checks the count before it calls this.
    glm::vec3 vec3(std::size_t first) const {
        return {number(words_[first]), number(words_[first + 1]), number(words_[first + 2])};
    }

    void statement(std::string_view s) {
        split(s);
        if (words_.empty()) return;
        const std::string_view key = words_.front();
        if (key == "v") {
            // The count includes the keyword: 4 words give a position, 7 a position and a colour.
            if (words_.size() != 4 && words_.size() != 7) fail("a vertex is \"v x y z\" or \"v x y z r g b\"");
            positions_.push_back(vec3(1));
            glm::vec3 c(1.f);
            if (words_.size() == 7) {
                c = vec3(4);
                if (glm::any(glm::lessThan(c, glm::vec3(0.f))) || glm::any(glm::greaterThan(c, glm::vec3(1.f))))
                    fail("a vertex colour is three numbers from 0 to 1");
            }
            // Pushed for every vertex, white if the line gave no colour, so one index serves both
            // positions_ and colors_.
            colors_.push_back(c);
        } else if (key == "vn") {
            if (words_.size() != 4) fail("a normal is \"vn x y z\"");
            const glm::vec3 n = vec3(1);
            const float length = glm::length(n);
            // A written normal may have any length above this, as it is scaled to 1: "vn 0 0 2" is
            // kept as 0 0 1.
            if (!(length > 1e-6f)) fail("a normal of length 0");
            normals_.push_back(n / length);
        } else if (key == "f") {
            face();
        } else if (key != "o" && key != "g" && key != "s") {
            fail("unknown statement " + quote_token(key) + " (a mesh file holds v, vn and f lines; o, g and s are passed over)");
        }
    }

    // A 1-based index, or negative from the end, into a list that has `count` entries so far.
    std::size_t index(std::string_view w, std::size_t count, const char* what, const char* many) const {
        long long i = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), i);
        if (ec != std::errc() || end != w.data() + w.size() || w.empty())
            fail(quote_token(w) + " is not a " + what + " number");
        const long long n = static_cast<long long>(count);
        if (i == 0 || i > n || i < -n)
            fail(std::string(what) + " " + std::string(w) + " is out of range: the file has " + std::to_string(count) + " " +
                 (count == 1 ? what : many) + " before this line");
        // With 4 entries so far, 4 and -1 both give 3, and -4 gives 0; 0, 5 and -5 have failed
        // above.
        return static_cast<std::size_t>(i > 0 ? i - 1 : n + i);
    }

    // Works in three passes: read and check the corners, sum the polygon's normal, then emit
    // vertices and triangles. The sum has to come before the vertices, which may need it.
    void face() {
        const std::size_t corners = words_.size() - 1;
        if (corners < 3) fail("a face needs at least three corners");
        corners_.clear();
        glm::vec3 newell(0.f); // the polygon's normal, for corners that bring none
        for (std::size_t k = 0; k < corners; ++k) {
            const std::string_view w = words_[k + 1];
            const std::size_t slash = w.find('/');
            Corner c;
            if (slash == std::string_view::npos) {
                c.position = index(w, positions_.size(), "vertex", "vertices");
            } else {
                // "2//5" is position 2 with normal 5. "2/5" and "2/5/1" stop here, because their
                // first slash is not followed by another.
                if (w.substr(slash, 2) != "//")
                    fail("a face corner is \"v\" or \"v//vn\" (no texture coordinates), found " + quote_token(w));
                c.position = index(w.substr(0, slash), positions_.size(), "vertex", "vertices");
                c.normal = static_cast<std::int64_t>(index(w.substr(slash + 2), normals_.size(), "normal", "normals"));
            }
            corners_.push_back(c);
        }
        for (std::size_t k = 0; k < corners; ++k) {
            // The remainder closes the loop, pairing the last corner with the first.
            const glm::vec3 a = positions_[corners_[k].position], b = positions_[corners_[(k + 1) % corners].position];
            newell += glm::vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
        }
        // This length is twice the polygon's area: the square (0,0) (1,0) (1,1) (0,1) at z = 0
        // sums to (0, 0, 2). It serves both the zero test and the scaling to unit length.
        const float area = glm::length(newell);
        glm::vec3 flat(0.f);
        // Only a corner without a normal needs `flat`, so a face with no area still passes when
        // each of its corners names a normal.
        for (const Corner& c : corners_)
            if (c.normal < 0) {
                if (!(area > 1e-12f)) fail("a face without normals has no area, so no side faces out");
                // Newell's sum points as cross(b - a, c - a) does: out of a face wound
                // counter-clockwise.
                flat = newell / area;
                break;
            }
        std::uint32_t first = 0, previous = 0;
        for (std::size_t k = 0; k < corners; ++k) {
            const std::uint32_t v = vertex(corners_[k], flat);
            if (k == 0) first = v;
            // Corners 0 1 2 3 give the triangles 0 1 2 and 0 2 3. Each keeps the polygon's
            // winding, and so its outer side.
            if (k >= 2) out_.indices.insert(out_.indices.end(), {first, previous, v});
            previous = v;
        }
    }

    // Both members are 0-based places in positions_ and normals_, already checked by index().
    struct Corner {
        std::size_t position = 0;
        std::int64_t normal = -1; // -1: the face's own normal
    };

    // Finds or adds the output vertex for a corner. Corners that name a normal are shared between
    // faces by position and normal. A corner on the face's own normal gets a new vertex each time,
    // since the next face may point another way; sharing it would give that face the wrong normal.
    std::uint32_t vertex(const Corner& c, const glm::vec3& flat) {
        // The position fills the upper 32 bits and the normal the lower: position 2 with normal 5
        // is 2 * 2^32 + 5.
        const std::uint64_t key = (std::uint64_t(c.position) << 32) | std::uint64_t(c.normal & 0xffffffff);
        if (c.normal >= 0)
            if (auto it = shared_.find(key); it != shared_.end()) return it->second;
        // Has to come before the cast below, as the mesh's indices are 32 bits wide.
        if (out_.positions.size() >= UINT32_MAX) fail("too many vertices");
        const auto v = static_cast<std::uint32_t>(out_.positions.size());
        out_.positions.push_back(positions_[c.position]);
        out_.colors.push_back(colors_[c.position]);
        out_.normals.push_back(c.normal >= 0 ? normals_[std::size_t(c.normal)] : flat);
        if (c.normal >= 0) shared_.emplace(key, v);
        return v;
    }

    const std::string& file_;
    MeshAsset& out_;
    // Goes up before each line is handled, so the first line is 1.
    int line_ = 0;
    // Views into the text given to read(), replaced at each line.
    std::vector<std::string_view> words_;
    std::vector<glm::vec3> positions_, colors_, normals_;
    std::vector<Corner> corners_;
    std::unordered_map<std::uint64_t, std::uint32_t> shared_; // (position, normal) -> vertex
};

} // namespace

std::shared_ptr<MeshAsset> parse_mesh_obj(std::string_view text, const std::string& file, std::string name) {
    auto mesh = std::make_shared<MeshAsset>();
    mesh->name = std::move(name);
    ObjReader(file, *mesh).read(text);
    return mesh;
}

std::shared_ptr<MeshAsset> load_mesh_file(const std::filesystem::path& file, std::string name) {
    std::string text, why;
    if (!read_content_file(file, text, why)) throw ContentError(ContentProblem{file.string(), "", "", why});
    return parse_mesh_obj(text, file.string(), std::move(name));
}

// Drops the type to fit AssetKind. The shared_ptr still destroys a MeshAsset, but whoever uses the
// pointer must cast it back to const MeshAsset.
std::shared_ptr<const void> read_mesh_asset(const AssetFile& f) {
    return std::shared_ptr<const MeshAsset>(load_mesh_file(f.file, f.name));
}

} // namespace engine
