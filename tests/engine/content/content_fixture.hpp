/*
 * Takes a test from scene text to live objects and tidies up afterwards. ContentTest registers the
 * test types and then loads in two steps: a read function checks the text against resources and
 * registry, and build_scene makes the objects in world. problem() stops after the first step. The
 * journal that handlers write to outlives a single test, so the constructor empties it.
 */
#pragma once
// What the content tests share: a registry with the test types, resources from the fixture
// folder, a world, a scratch folder, and a JSON comparison that forgives float rounding.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/resources.hpp"
#include "engine/content/scene_file.hpp"
#include "engine/core/world.hpp"
#include "tests/engine/content/test_types.hpp"

namespace test_support {

inline std::filesystem::path fixtures() { return BRANNOCH_CONTENT_FIXTURES; }

// Owns a folder on disk for as long as it lives. Whatever reads files from the folder has to do so
// before the TempDir goes out of scope.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X in place to get an unused name and creates the folder, so
        // the pattern must be a writable string ending in them.
        std::string pattern = (std::filesystem::temp_directory_path() / "brannoch-content-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        // With an error_code remove_all reports file system errors instead of throwing them; an
        // exception leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    // Writes a file (making its folders) and returns its path.
    std::filesystem::path write(const std::string& relative, const std::string& text) const {
        auto p = path_ / relative;
        std::filesystem::create_directories(p.parent_path());
        // Binary mode keeps the bytes as given, which PNG data needs. The temporary stream closes
        // at the end of the statement, so the file is complete before its path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    std::filesystem::path path_;
};

// Equal JSON, numbers within `tolerance`; `where` names the first difference.
inline bool near_json(const nlohmann::json& a, const nlohmann::json& b, std::string& where, double tolerance = 1e-4,
                      const std::string& at = "") {
    // Comes before the type check because JSON keeps whole and floating numbers apart: 1 and 1.0
    // differ in type() but are equal here. With the default tolerance 1 and 1.00005 match, 1 and
    // 1.001 do not.
    if (a.is_number() && b.is_number()) {
        if (std::abs(a.get<double>() - b.get<double>()) <= tolerance) return true;
        where = at + ": " + a.dump() + " vs " + b.dump();
        return false;
    }
    if (a.type() != b.type()) {
        where = at + ": " + a.dump() + " vs " + b.dump();
        return false;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) {
            where = at + ": " + std::to_string(a.size()) + " items vs " + std::to_string(b.size());
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!near_json(a[i], b[i], where, tolerance, at + "[" + std::to_string(i) + "]")) return false;
        return true;
    }
    if (a.is_object()) {
        // Once the sizes agree, finding each key of a in b is enough, as b then has no room for an
        // extra one.
        if (a.size() != b.size()) {
            where = at + ": keys differ";
            return false;
        }
        for (const auto& [k, v] : a.items()) {
            if (!b.contains(k)) {
                where = at + "." + k + " missing";
                return false;
            }
            if (!near_json(v, b[k], where, tolerance, at + "." + k)) return false;
        }
        return true;
    }
    if (a == b) return true;
    where = at + ": " + a.dump() + " vs " + b.dump();
    return false;
}

struct ContentTest : ::testing::Test {
    engine::TypeRegistry registry;
    // Takes the address of registry, so registry must stay declared above it. The types are
    // registered later, in the constructor body, and are seen through that pointer.
    engine::Resources resources{fixtures() / "resources", &registry};
    engine::World world;

    ContentTest() {
        test_types::register_test_types(registry);
        test_types::journal().clear();
    }

    std::vector<engine::GameObject*> load(const std::string& text, const std::string& file = "test.json") {
        return engine::build_scene(world, engine::read_scene_text(text, file, resources, registry), registry);
    }
    std::vector<engine::GameObject*> load_file(const std::filesystem::path& file) {
        return engine::build_scene(world, engine::read_scene_file(file, resources, registry), registry);
    }
    // The first problem a scene text gives, as its one-line text; empty when it loads.
    std::string problem(const std::string& text, const std::string& file = "broken.json") {
        try {
            // Other kinds of exception pass through and fail the test.
            engine::read_scene_text(text, file, resources, registry);
        } catch (const engine::ContentError& e) {
            return e.problem().text();
        }
        return {};
    }
    // Throws instead of returning null, so a mistyped path ends the test with that path in the
    // message.
    template <class T>
    T& find(const std::string& path) {
        engine::GameObject* o = world.find_object(path);
        if (!o) throw std::runtime_error("no object " + path);
        T* t = o->get_component<T>();
        if (!t) throw std::runtime_error("no component on " + path);
        return *t;
    }
};

} // namespace test_support
