/*
 * Checks that DesktopSettings survives a trip through a SettingsStore, and that stored numbers
 * outside a field's range are replaced when read. One test goes through write and read; the other
 * puts raw integers under the class's own keys, so read alone has to deal with them.
 */
#include "engine/store/desktop_settings.hpp"

#include <gtest/gtest.h>

namespace {

using engine::DesktopSettings;
using engine::RenderScale;
using engine::SettingsStore;

TEST(DesktopSettings, EmptyStoreGivesDefaultsAndChoicesRoundTrip) {
    auto store = SettingsStore::open_in_memory();
    const DesktopSettings defaults = DesktopSettings::read(*store);
    EXPECT_EQ(defaults.look_sensitivity_percent, 100);
    EXPECT_EQ(defaults.render_scale, RenderScale::Auto);
    EXPECT_EQ(defaults.master_volume, 100);

    DesktopSettings chosen;
    chosen.look_sensitivity_percent = 35;
    chosen.invert_look = true;
    chosen.scope_toggle = true;
    // A volume of 0 is a proper choice: it has to come back as 0, not as the default of 100.
    chosen.master_volume = 0;
    chosen.music_volume = 40;
    chosen.effects_volume = 75;
    chosen.render_scale = RenderScale::ThreeQuarters;
    chosen.write(*store);
    const DesktopSettings back = DesktopSettings::read(*store);
    EXPECT_EQ(back.look_sensitivity_percent, 35);
    EXPECT_TRUE(back.invert_look);
    EXPECT_TRUE(back.scope_toggle);
    EXPECT_EQ(back.master_volume, 0);
    EXPECT_EQ(back.music_volume, 40);
    EXPECT_EQ(back.effects_volume, 75);
    EXPECT_EQ(back.render_scale, RenderScale::ThreeQuarters);
}

TEST(DesktopSettings, ValuesOutOfRangeReadAsTheirDefault) {
    auto store = SettingsStore::open_in_memory();
    // 101 and -1 lie one step past either end of the volume range, and 60 is no render scale. A 7
    // is neither 0 nor 1, so it must not turn inversion on.
    store->set_int(DesktopSettings::LOOK_SENSITIVITY_KEY, 0);
    store->set_int(DesktopSettings::MASTER_VOLUME_KEY, 101);
    store->set_int(DesktopSettings::MUSIC_VOLUME_KEY, -1);
    store->set_int(DesktopSettings::RENDER_SCALE_KEY, 60);
    store->set_int(DesktopSettings::INVERT_LOOK_KEY, 7);
    const DesktopSettings s = DesktopSettings::read(*store);
    EXPECT_EQ(s.look_sensitivity_percent, 100);
    EXPECT_EQ(s.master_volume, 100);
    EXPECT_EQ(s.music_volume, 100);
    EXPECT_EQ(s.render_scale, RenderScale::Auto);
    EXPECT_FALSE(s.invert_look);
}

} // namespace
