/*
 * Keeps the writes the file has not taken yet as one Change per key, plus a flag for a removal of
 * everything, and lays them over what the file holds. New writes are folded into that batch, so a
 * key has a single outcome however often it was written. The batch can be merged into entries read
 * from the file, sent to a connection, or turned into steps and replayed at a later start. Sending
 * and listing both begin with the removal of everything, because the changes kept beside it were
 * made after it.
 */
#include "engine/store/pending_writes.hpp"

#include <algorithm>
#include <utility>

namespace engine::store_detail {

namespace {
// Any change this large takes every 32-bit value to a limit, so larger ones are the same and
// sums of them never overflow.
constexpr std::int64_t largest_change = std::int64_t(1) << 32;

// From the lowest value, -2147483648, a change of 4294967296 gives 2147483648, which saturates to
// 2147483647; a larger change ends there too.
std::int64_t bounded(std::int64_t change) { return std::clamp(change, -largest_change, largest_change); }
} // namespace

// Each addition stops at the limits on its own, as each statement does in the file.
std::int32_t PendingWrites::Change::applied_to(std::int32_t stored) const {
    // The order counts near a limit: 2147483640 with +10 and then -10 goes to 2147483647 and then
    // 2147483637, while their sum, 0, would leave it as it was.
    for (const std::int64_t change : adds) stored = saturated_int32(stored + change);
    return stored;
}

void PendingWrites::set(std::string_view key, std::int32_t value) {
    auto it = batch_.changes.find(key);
    if (it == batch_.changes.end()) it = batch_.changes.emplace(std::string(key), Change{}).first;
    // The whole Change is replaced, so additions gathered before are dropped with it.
    it->second = Change{Change::Kind::set, value, {}};
}

void PendingWrites::add(std::string_view key, std::int64_t change) {
    change = bounded(change);
    auto it = batch_.changes.find(key);
    if (it == batch_.changes.end()) {
        // After a removal of everything the file no longer counts: the sum is known here.
        const Change fresh = batch_.cleared ? Change{Change::Kind::set, saturated_int32(change), {}}
                                            : Change{Change::Kind::added, 0, {change}};
        batch_.changes.emplace(std::string(key), fresh);
        return;
    }
    // An addition to a set or removed key has a known result, since a removed key counts as 0: set
    // 5 then add 3 is set 8, and remove then add 3 is set 3.
    Change& c = it->second;
    switch (c.kind) {
    case Change::Kind::set: c.value = saturated_int32(std::int64_t(c.value) + change); break;
    case Change::Kind::removed: c = Change{Change::Kind::set, saturated_int32(change), {}}; break;
    // A Change of this kind starts with one addition and only gains more, so back() is valid. +5
    // then +3 becomes {8}; a following -2 makes it {8, -2}.
    case Change::Kind::added:
        // Two steps the same way saturate as their sum does; opposite ones stay apart.
        if ((c.adds.back() >= 0) == (change >= 0))
            c.adds.back() = bounded(c.adds.back() + change);
        else
            c.adds.push_back(change);
        break;
    }
}

// The removal stays as an entry of its own: erasing the key from the batch instead would let the
// file's value show again.
void PendingWrites::remove(std::string_view key) {
    batch_.changes.insert_or_assign(std::string(key), Change{Change::Kind::removed, 0, {}});
}

void PendingWrites::remove_all() {
    // Open groups hold their own copies of the batch, so cancel_group can still bring back what is
    // dropped here.
    batch_ = Batch{};
    batch_.cleared = true;
}

Entries PendingWrites::over(Entries file_entries) const {
    if (batch_.cleared) file_entries.clear();
    if (batch_.changes.empty()) return file_entries;
    std::map<std::string, std::int32_t> merged(file_entries.begin(), file_entries.end());
    for (const auto& [key, change] : batch_.changes) {
        switch (change.kind) {
        case Change::Kind::set: merged.insert_or_assign(key, change.value); break;
        case Change::Kind::removed: merged.erase(key); break;
        case Change::Kind::added: {
            // A key the file lacks starts from 0, as it does in read.
            std::int32_t& value = merged.try_emplace(key, 0).first->second;
            value = change.applied_to(value);
            break;
        }
        }
    }
    return {merged.begin(), merged.end()};
}

// Neither begins nor commits a transaction and leaves the batch as it is, so after an error the
// caller can roll back and try the same writes again.
int PendingWrites::write_to(Connection& c) const {
    int rc = batch_.cleared ? c.remove_all() : SQLITE_OK;
    for (auto it = batch_.changes.begin(); rc == SQLITE_OK && it != batch_.changes.end(); ++it) {
        const Change& change = it->second;
        switch (change.kind) {
        case Change::Kind::set: rc = c.upsert(it->first, change.value); break;
        case Change::Kind::removed: rc = c.remove(it->first); break;
        case Change::Kind::added:
            for (auto add = change.adds.begin(); rc == SQLITE_OK && add != change.adds.end(); ++add)
                rc = c.add(it->first, *add);
            break;
        }
    }
    return rc;
}

std::vector<PendingWrites::Step> PendingWrites::steps() const {
    std::vector<Step> out;
    if (batch_.cleared) out.push_back({Step::Kind::clear, {}, 0});
    for (const auto& [key, change] : batch_.changes) {
        switch (change.kind) {
        case Change::Kind::set: out.push_back({Step::Kind::set, key, change.value}); break;
        case Change::Kind::removed: out.push_back({Step::Kind::remove, key, 0}); break;
        case Change::Kind::added:
            for (const std::int64_t add : change.adds) out.push_back({Step::Kind::add, key, add});
            break;
        }
    }
    return out;
}

void PendingWrites::replay(const Step& step) {
    switch (step.kind) {
    case Step::Kind::clear: remove_all(); break;
    // A step's value is wider than a setting: 5000000000 is stored as 2147483647.
    case Step::Kind::set: set(step.key, saturated_int32(step.value)); break;
    case Step::Kind::add:
        // Kept apart even when two go the same way, as they were: each stops at the limits alone.
        if (auto it = batch_.changes.find(step.key); it != batch_.changes.end() && it->second.kind == Change::Kind::added)
            it->second.adds.push_back(bounded(step.value));
        else
            add(step.key, step.value);
        break;
    case Step::Kind::remove: remove(step.key); break;
    }
}

void PendingWrites::end_group() {
    // Only the snapshot goes; the writes stay in the batch and belong to the group around this
    // one, if there is one.
    if (!group_starts_.empty()) group_starts_.pop_back();
}

void PendingWrites::cancel_group() {
    if (group_starts_.empty()) return;
    // Saving while a group is open would make this bring back writes the file already has, and an
    // addition would then count twice. The store's changed and retry_if_due flush only outside a
    // group.
    batch_ = std::move(group_starts_.back());
    group_starts_.pop_back();
}

} // namespace engine::store_detail
