#pragma once
// Every kill the player made, kept in a table of its own ("trophies") in the settings store's
// file, next to the progress. A kill is one row written in one transaction as it happens, so a
// stop of the game at any moment leaves it whole or not there at all.
//
//   auto log = engine::TrophyLog::open_file(data_dir / engine::settings_file_name);
//   engine::TrophyRecord kill;
//   kill.kind = "deer"; kill.distance = 212.5; kill.head = true; kill.points = 1100;
//   kill.gun = 2; kill.level = 4;                 // level 0: free ride
//   if (auto stored = log->add(kill, true))       // true: a picture will be written for it
//       take_picture(log->picture_path(*stored)); // data_dir/trophies/kill-<id>.png
//
// The log keeps the newest `kept_newest` kills and, beyond them, the longest shot and the
// highest-scoring shot of each kind; older ones are dropped in the same transaction that adds
// a kill (with their pictures, and a log line saying how many went).
//
// Open it on the same file as the game's SettingsStore, after the store: the store has then
// checked the file (a damaged one is moved aside by the store's own damage handling) and holds
// the folder's lock. When the store is memory-only, so is the log (open_in_memory), so a second
// game never writes into the first one's file. A row a hand has changed into something that
// is not a kill (a distance that is text, say) is left out of every read, with a log line.
//
// A store locked by another program holds a kill back in memory (reads show it) and
// retry_unsaved() writes it once the file is free. Use a log from one thread at a time.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct TrophyRecord {
    std::int64_t id = 0;         // order of the kills; 0 until stored
    std::string kind;            // the animal's kind, as its template names it ("deer")
    double distance = 0;         // firing point to hit, in metres
    bool head = false;           // the killing hit struck the head
    std::int64_t points = 0;     // what the score counter added for the kill
    int gun = 0;                 // the gun's number, 1 for the first
    int level = 0;               // the mission, 0 for free ride
    std::int64_t killed_at = 0;  // seconds since 1970 (UTC)
    std::string picture;         // file name under the data folder, empty when none was taken
    bool operator==(const TrophyRecord&) const = default;
};

// The best kills of one kind: the longest shot and the one that scored most (often the same).
struct KindBest {
    TrophyRecord longest;
    TrophyRecord top_points;
};

class TrophyLog {
public:
    static constexpr std::size_t kept_newest = 500;
    static constexpr const char* picture_folder = "trophies";

    // The table in `store_file` (made when missing); memory-only, with an error line, when the
    // file can't be used. Never returns null.
    static std::unique_ptr<TrophyLog> open_file(const std::filesystem::path& store_file);
    static std::unique_ptr<TrophyLog> open_in_memory();

    ~TrophyLog();
    TrophyLog(const TrophyLog&) = delete;
    TrophyLog& operator=(const TrophyLog&) = delete;

    // Stores the kill (its id and killed_at as given are ignored: the next id, and now unless
    // killed_at is set) and drops what the log no longer keeps. With `with_picture` on a file
    // log the record names its picture, kill-<id>.png in picture_folder. Returns the record as
    // stored, or nothing when the file was locked and the kill is kept back for later.
    std::optional<TrophyRecord> add(TrophyRecord kill, bool with_picture);

    std::size_t count() const;
    // Newest first, `count` of them from `offset`.
    std::vector<TrophyRecord> newest(std::size_t offset, std::size_t count) const;
    // One entry per kind, in the order of each kind's first kill.
    std::vector<KindBest> best_by_kind() const;
    // The longest kill ever made (it is the longest of its kind, which is always kept); 0 with none.
    double longest() const;

    // Where a record's picture lives, or empty when it has none (or the log is memory-only).
    std::filesystem::path picture_path(const TrophyRecord& record) const;
    const std::filesystem::path& file() const noexcept;
    bool is_persistent() const noexcept;

    void retry_unsaved();
    std::size_t unsaved_count() const noexcept;

private:
    struct Impl;
    explicit TrophyLog(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The log the running game writes, attached by the application beside PlayerPrefs' store;
// with none attached a memory log serves, with a warning.
namespace Trophies {
void attach(TrophyLog* log);
TrophyLog& log();
} // namespace Trophies

// A store file's kills read for showing (brannoch --print-trophies), newest first, changing
// nothing on disk. `problem` names the file when it can't be read (missing, a folder,
// damaged); a store without the table has no kills and no problem. `notes` name rows left out.
struct TrophyReadout {
    std::vector<TrophyRecord> kills;
    std::string problem;
    std::vector<std::string> notes;
};
TrophyReadout read_trophy_file(const std::filesystem::path& store_file);

// One line of text for a kill: "deer 212.5 m head 1100 points gun 2 level 4 2027-01-03 17:20".
std::string trophy_line(const TrophyRecord& record);

} // namespace engine
