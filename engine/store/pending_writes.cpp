#include "engine/store/pending_writes.hpp"

#include <utility>

namespace engine::store_sql {

void PendingWrites::set(std::string_view key, std::int32_t value) {
    auto it = batch_.values.find(key);
    if (it == batch_.values.end())
        batch_.values.emplace(std::string(key), value);
    else
        it->second = value;
}

void PendingWrites::remove(std::string_view key) { batch_.values.insert_or_assign(std::string(key), std::nullopt); }

void PendingWrites::remove_all() {
    batch_ = Batch{};
    batch_.cleared = true;
}

Entries PendingWrites::over(Entries file_entries) const {
    if (batch_.cleared) file_entries.clear();
    if (batch_.values.empty()) return file_entries;
    std::map<std::string, std::int32_t> merged(file_entries.begin(), file_entries.end());
    for (const auto& [key, value] : batch_.values) {
        if (value)
            merged.insert_or_assign(key, *value);
        else
            merged.erase(key);
    }
    return {merged.begin(), merged.end()};
}

int PendingWrites::write_to(Connection& c) const {
    int rc = batch_.cleared ? c.remove_all() : SQLITE_OK;
    for (auto it = batch_.values.begin(); rc == SQLITE_OK && it != batch_.values.end(); ++it)
        rc = it->second ? c.upsert(it->first, *it->second) : c.remove(it->first);
    return rc;
}

void PendingWrites::end_group() {
    if (!group_starts_.empty()) group_starts_.pop_back();
}

void PendingWrites::cancel_group() {
    if (group_starts_.empty()) return;
    batch_ = std::move(group_starts_.back());
    group_starts_.pop_back();
}

} // namespace engine::store_sql
