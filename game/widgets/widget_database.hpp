#pragma once
// The widget database: which template each widget kind is made from and whether its
// instance stays loaded after a pop. A data asset, "WidgetDatabase" among the resources:
//
//   {"type": "WidgetDatabase", "data": {"database": [
//       {"Id": 1, "perfabPath": "widgets/setting", "PoolOnLoad": true}, ...]}}

#include <string>
#include <vector>

#include "game/widgets/widget_name.hpp"

namespace game {

struct WidgetData {
    WidgetName Id = WidgetName::MainMenu;
    std::string perfabPath;
    bool PoolOnLoad = false;

    friend bool operator==(const WidgetData&, const WidgetData&) = default;
};

class WidgetDatabase {
public:
    // A missing list reads as an empty one.
    std::vector<WidgetData> database;

    void Add(const WidgetData& npc) { database.push_back(npc); }
    // The first entry equal to npc; none is fine.
    void Remove(const WidgetData& npc);
    // Throws std::out_of_range for an index outside the list.
    void RemoveAt(int index);
    int COUNT() const noexcept { return int(database.size()); }
    const WidgetData& GameUI(int index) const;
    std::vector<WidgetData>& GetDatabase() noexcept { return database; }

    // By the names of the kinds (not their numbers), ignoring case first as a reader would:
    // AudioSetting, GameSetting, MainMenu, MiniGame, SaveSetting, Setting.
    void SortAlphabeticallyAtoZ();

    // The first entry of that kind, or nullptr.
    const WidgetData* find(WidgetName id) const;
};

} // namespace game
