/*
 * Builds the bytes of a store in memory and hands them to SQLite as a database. store_image takes
 * the main file, lays the write-ahead log over it and changes the header to suit a memory
 * database; load_image then gives a copy of the result to an open connection. Failures to read
 * come back as text in `why`, failures to load as SQLite codes.
 */
#include "engine/store/store_image.hpp"

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/store/wal_check.hpp"

namespace engine::store_detail {

namespace {

namespace fs = std::filesystem;

fs::path with_suffix(const fs::path& file, const char* suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

// A journal that is missing, shorter than 8 bytes or has its head overwritten counts as finished.
bool is_hot_journal(const fs::path& journal) {
    static const unsigned char magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    std::ifstream in(journal, std::ios::binary);
    unsigned char head[8] = {};
    return in.read(reinterpret_cast<char*>(head), sizeof head) && std::memcmp(head, magic, 8) == 0;
}

} // namespace

std::optional<std::string> store_image(const fs::path& file, std::string& why) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        if (ec) {
            why = ec.message();
            return std::nullopt;
        }
        return std::string();
    }
    if (is_hot_journal(with_suffix(file, "-journal"))) {
        why = "it holds a write cut short, which only a writable folder can undo";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot read " + file.string();
        return std::nullopt;
    }
    std::string image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        why = "cannot read " + file.string();
        return std::nullopt;
    }
    if (!apply_wal(with_suffix(file, "-wal"), image)) {
        why = "cannot read its write-ahead log";
        return std::nullopt;
    }
    // Bytes 18 and 19 say WAL mode, which a database in memory can't be in.
    if (image.size() >= 100 && image[18] == 2 && image[19] == 2) image[18] = image[19] = 1;
    return image;
}

// An empty image leaves the new memory database as it is, with nothing to deserialize.
int load_image(sqlite3* db, const std::string& image) {
    if (image.empty()) return SQLITE_OK;
    // The buffer must come from SQLite's allocator: FREEONCLOSE makes SQLite free it, also when
    // deserializing fails, and RESIZEABLE lets it reallocate the buffer as the database grows.
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (bytes == nullptr) return SQLITE_NOMEM;
    std::memcpy(bytes, image.data(), image.size());
    const auto size = static_cast<sqlite3_int64>(image.size());
    return sqlite3_deserialize(db, "main", bytes, size, size, SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
}

} // namespace engine::store_detail
