#pragma once
// The settings store's writes that are not in the file yet, and the write groups open over
// them. Every write lands here first and reads look here before the file, so reads inside a
// group see its writes. An addition stays a change until it reaches the file, where it is one
// statement: what another program committed in the meantime is kept. Used only inside
// engine/store.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/settings_store.hpp"
#include "engine/store/sqlite_connection.hpp"

namespace engine::store_detail {

class PendingWrites {
public:
    void set(std::string_view key, std::int32_t value);
    void add(std::string_view key, std::int64_t change);
    void remove(std::string_view key);
    void remove_all();

    // What a read of `key` gives: the pending writes over what `in_file()` reads (called only
    // when the file still matters for the key).
    template <class InFile>
    std::optional<std::int32_t> read(std::string_view key, InFile&& in_file) const {
        const auto it = batch_.changes.find(key);
        if (it == batch_.changes.end()) return batch_.cleared ? std::nullopt : in_file();
        const Change& change = it->second;
        if (change.kind == Change::Kind::set) return change.value;
        if (change.kind == Change::Kind::removed) return std::nullopt;
        return change.applied_to(in_file().value_or(0));
    }
    // True when a pending write decides what `key` reads, whatever the file holds.
    bool decides(std::string_view key) const { return batch_.cleared || batch_.changes.find(key) != batch_.changes.end(); }
    // True when what the file holds still counts (nothing removed everything).
    bool file_counts() const { return !batch_.cleared; }
    // The file's entries (sorted by key) with the pending writes over them.
    Entries over(Entries file_entries) const;

    bool empty() const { return batch_.empty(); }
    // Keys changed, and a removal of everything as one more.
    std::size_t count() const { return batch_.changes.size() + (batch_.cleared ? 1 : 0); }

    // All of it in the open transaction of `c`; SQLITE_OK or the first error.
    int write_to(Connection& c) const;
    // After a write_to that committed.
    void saved() { batch_ = Batch{}; }

    // The pending writes as the steps that make them, in an order that gives the same result
    // when replayed through set/add/remove/remove_all: how changes put aside at exit travel.
    struct Step {
        enum class Kind { clear, set, add, remove } kind;
        std::string key;
        std::int64_t value = 0; // set: the value; add: the change
    };
    std::vector<Step> steps() const;
    void replay(const Step& step);

    void begin_group() { group_starts_.push_back(batch_); }
    void end_group();
    void cancel_group(); // forgets the innermost group's writes
    bool in_group() const { return !group_starts_.empty(); }
    // Groups still open when the store closes end there, so their writes are saved, not lost.
    void end_all_groups() { group_starts_.clear(); }

private:
    struct Change {
        enum class Kind { set, removed, added } kind = Kind::set;
        std::int32_t value = 0;           // set
        std::vector<std::int64_t> adds;   // added: to what the file holds, in order
        std::int32_t applied_to(std::int32_t stored) const;
    };
    struct Batch {
        std::map<std::string, Change, std::less<>> changes;
        bool cleared = false;
        bool empty() const { return changes.empty() && !cleared; }
    };
    Batch batch_;
    std::vector<Batch> group_starts_; // what was pending when each open group began
};

} // namespace engine::store_detail
