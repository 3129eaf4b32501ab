#pragma once
// A kind of resource: what messages call it, the extension of its files and how one is read.
// content/ reads two kinds itself, templates and data assets. Every other module declares the
// kinds of its own assets beside their types, by specialising AssetTraits:
//
//     inline constexpr AssetKind sound_asset{"sound", ".wav", false, false, &read_sound_asset};
//     template <> struct AssetTraits<AudioClip> {
//         static constexpr const AssetKind& kind = sound_asset;
//         static std::string name_of(const AudioClip& clip) { return clip.name; }
//     };
//
// and registers the kind with the type registry (TypeRegistry::add_asset_kind), so the content
// check reads its files. A field of type std::shared_ptr<const T> is then read as a resource
// name, and Resources::load<T> finds the file.

#include <concepts>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// One file of a kind, as its reader gets it.
struct AssetFile {
    const std::string& name;           // the resource name, "ui/coin"
    const std::filesystem::path& file; // where it is
    const nlohmann::json* doc;         // a JSON kind's file, parsed and checked; else nullptr
    bool keep_pixels;                  // see Resources::set_keep_pixels
};

struct AssetKind {
    std::string_view name;      // "picture", for messages
    std::string_view extension; // ".png"
    bool json = false;          // its files are JSON, parsed before `read` sees them
    bool pixels = false;        // what is read depends on AssetFile::keep_pixels
    // Reads one file. Throws ContentError (naming the file and the line) or an exception whose
    // message names the file. nullptr: Resources reads it (templates and data assets).
    std::shared_ptr<const void> (*read)(const AssetFile& file) = nullptr;
};

// Specialised beside each asset type: `kind`, and `name_of(asset)`, the name it is written
// under in a file.
template <class T>
struct AssetTraits;

class DataAsset;
class ObjectTemplate;

// content/'s own kinds: both .json, told apart by their top key ("template" or "data").
inline constexpr AssetKind template_asset{"template", ".json", true};
inline constexpr AssetKind data_asset_kind{"data asset", ".json", true};

template <>
struct AssetTraits<ObjectTemplate> {
    static constexpr const AssetKind& kind = template_asset;
    static std::string name_of(const ObjectTemplate& t);
};
template <>
struct AssetTraits<DataAsset> {
    static constexpr const AssetKind& kind = data_asset_kind;
    static std::string name_of(const DataAsset& d);
};

template <class T>
concept Asset = requires(const T& asset) {
    { AssetTraits<T>::kind } -> std::convertible_to<const AssetKind&>;
    { AssetTraits<T>::name_of(asset) } -> std::convertible_to<std::string>;
};

} // namespace engine
