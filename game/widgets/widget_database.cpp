/*
 * Edits, orders and searches the list of widget entries. Removal by value and search by kind stop
 * at the first match, so among entries with the same Id the earliest counts. References and
 * pointers handed out lead into the vector: adding, removing or sorting can leave them dangling or
 * on another entry.
 */
#include "game/widgets/widget_database.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace game {

namespace {

// Letters compare without case first, and case decides only between otherwise equal names,
// lower before upper, as a dictionary orders them.
bool name_less(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The casts matter because tolower is undefined for negative char values.
        const int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    // A name that begins another comes first: "Set" before "Setting".
    if (a.size() != b.size()) return a.size() < b.size();
    // For "aB" and "Ab" the first difference is at index 0, where the lower-case a puts "aB"
    // first.
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return std::islower(static_cast<unsigned char>(a[i])) != 0;
    return false;
}

std::out_of_range bad_index(int index, std::size_t size) {
    return std::out_of_range("WidgetDatabase: no entry " + std::to_string(index) + " (the database holds " +
                             std::to_string(size) + ")");
}

} // namespace

void WidgetDatabase::Remove(const WidgetData& npc) {
    if (auto it = std::find(database.begin(), database.end(), npc); it != database.end()) database.erase(it);
}

void WidgetDatabase::RemoveAt(int index) {
    if (index < 0 || std::size_t(index) >= database.size()) throw bad_index(index, database.size());
    database.erase(database.begin() + index);
}

const WidgetData& WidgetDatabase::GameUI(int index) const {
    if (index < 0 || std::size_t(index) >= database.size()) throw bad_index(index, database.size());
    return database[std::size_t(index)];
}

void WidgetDatabase::SortAlphabeticallyAtoZ() {
    // Stable, so entries of one kind keep their order and find still returns the same one.
    std::stable_sort(database.begin(), database.end(),
                     [](const WidgetData& a, const WidgetData& b) { return name_less(to_string(a.Id), to_string(b.Id)); });
}

const WidgetData* WidgetDatabase::find(WidgetName id) const {
    for (const WidgetData& d : database)
        if (d.Id == id) return &d;
    return nullptr;
}

} // namespace game
