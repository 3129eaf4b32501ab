/*
 * Makes the screen components known to the engine's type registry, giving a name to each type and
 * to the fields and handlers that may be reached by name. It also installs the hook that opens a
 * page through the UIManager. Overrides such as on_enabled are virtual calls and need no entry,
 * and private working state is left out. The strings are independent of the C++ identifiers, so
 * renaming a member does not rename its entry.
 */
#include "game/screens/registration.hpp"

#include "engine/content/type_registry.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_hook.hpp"
#include "game/screens/basic_tween.hpp"
#include "game/screens/level_complete.hpp"
#include "game/screens/loading_screen.hpp"
#include "game/screens/level_selection.hpp"
#include "game/screens/main_menu.hpp"
#include "game/screens/menu_backdrop.hpp"
#include "game/screens/page_dressing.hpp"
#include "game/screens/selection_menu.hpp"
#include "game/screens/desktop_settings_panel.hpp"
#include "game/screens/settings_menu.hpp"
#include "game/screens/top_bar.hpp"
#include "game/screens/trophies_page.hpp"
#include "game/screens/ui_manager.hpp"

namespace game {

void register_screen_types(engine::TypeRegistry& r) {
    // The lambda captures nothing and looks up GameManager::UI at each call, so the hook can be
    // installed before a UIManager exists, but one must be there when it is used.
    show_screen_hook = [](SCREEN_NAME name) { GameManager::UI->Show(name); };
    // The members shared by the pages are registered once here; page types below name UIScreen as
    // their base and list their own additions.
    r.add<UIScreen>("UIScreen")
        .field("Name", &UIScreen::Name)
        .field("isTimeScaleSetZero", &UIScreen::isTimeScaleSetZero)
        .handler("HideScreen", &UIScreen::HideScreen)
        .handler("OnMenuButton", &UIScreen::OnMenuButton)
        .handler("OnRestartButton", &UIScreen::OnRestartButton)
        .handler("OnResumeButton", &UIScreen::OnResumeButton);
    // LastScreen also matters to LoadingScreen, which returns to it after a failed load, or to
    // MAIN_MENU when LastScreen is the loading page itself.
    r.add<UIManager>("UIManager")
        .field("UI_LIST", &UIManager::UI_LIST)
        .field("CurrentScreen", &UIManager::CurrentScreen)
        .field("LastScreen", &UIManager::LastScreen);
    // Registered without a base: Show and Hide are this type's own handlers, separate from
    // UIScreen's HideScreen and from UIManager's Show.
    r.add<t_BasicAlgo>("t_BasicAlgo")
        .field("tweenType", &t_BasicAlgo::tweenType)
        .field("toValue", &t_BasicAlgo::toValue)
        .field("fromValue", &t_BasicAlgo::fromValue)
        .field("hideValue", &t_BasicAlgo::hideValue)
        .field("easeType", &t_BasicAlgo::easeType)
        .field("time", &t_BasicAlgo::time)
        .handler("Show", &t_BasicAlgo::Show)
        .handler("Hide", &t_BasicAlgo::Hide);
    // Only the continue button is new here; the menu, restart and resume handlers are those
    // registered on UIScreen.
    r.add<LevelComplete>("LevelComplete")
        .base<UIScreen>()
        .field("completionTime", &LevelComplete::completionTime)
        .field("scoreUI", &LevelComplete::scoreUI)
        .field("coinsUI", &LevelComplete::coinsUI)
        .field("shotPointsUI", &LevelComplete::shotPointsUI)
        .field("totalCoins", &LevelComplete::totalCoins)
        .field("totalScore", &LevelComplete::totalScore)
        .handler("OnContinueButton", &LevelComplete::OnContinueButton);
    r.add<GameOver>("GameOver")
        .base<UIScreen>()
        .field("dialogueText", &GameOver::dialogueText)
        .field("FailMainScreen", &GameOver::FailMainScreen)
        .field("Ins", &GameOver::Ins)
        .handler("OnNextButton", &GameOver::OnNextButton)
        .handler("OnRewardedVideoAdCompletedGameOver", &GameOver::OnRewardedVideoAdCompletedGameOver);
    // Adds no names of its own, yet the entry is still needed for the type to be known to the
    // registry.
    r.add<GamePause>("GamePause").base<UIScreen>();
    // sceneName starts as "gameplay" and may be replaced through its field; a retry after a failed
    // load uses the same name. The load operation and the retry flags are runtime state and are
    // not registered.
    r.add<LoadingScreen>("LoadingScreen")
        .base<UIScreen>()
        .field("loadingBar", &LoadingScreen::loadingBar)
        .field("loadingPercentageText", &LoadingScreen::loadingPercentageText)
        .field("sceneName", &LoadingScreen::sceneName);
    // A plain component and not a UIScreen. It has no scene field because it opens the scene whose
    // index follows the current one. Its bar gains 0.3 per second, so from empty it fills in about
    // 3.3 seconds, just inside the 3.5 second wait.
    r.add<Splash>("Splash")
        .field("loadingBar", &Splash::loadingBar)
        .field("loadingPercentageText", &Splash::loadingPercentageText);
    // settingsObject must be filled in for OnSettingsButton to work. The lower-case b in
    // "OnMoreGamesbutton" matches the method, and anything referring to the handler by name has to
    // spell it the same way.
    r.add<MainMenu>("MainMenu")
        .base<UIScreen>()
        .field("settingsObject", &MainMenu::settingsObject)
        .handler("OnPlayButton", &MainMenu::OnPlayButton)
        .handler("OnMoreGamesbutton", &MainMenu::OnMoreGamesbutton)
        .handler("OnRateUsButton", &MainMenu::OnRateUsButton)
        .handler("OnExitButton", &MainMenu::OnExitButton)
        .handler("OnSettingsButton", &MainMenu::OnSettingsButton)
        .handler("OnModeSelectionButton", &MainMenu::OnModeSelectionButton)
        .handler("OnTrophiesButton", &MainMenu::OnTrophiesButton);
    // A row is a component of its own with no handlers; the paging buttons belong to TrophiesPage.
    r.add<TrophyRow>("TrophyRow")
        .field("picture", &TrophyRow::picture)
        .field("placeholder", &TrophyRow::placeholder)
        .field("words", &TrophyRow::words);
    // The two paging handlers sit beside fields for their buttons, so the page can be wired to the
    // buttons in both directions.
    r.add<TrophiesPage>("TrophiesPage")
        .base<UIScreen>()
        .field("bestRows", &TrophiesPage::bestRows)
        .field("newestRows", &TrophiesPage::newestRows)
        .field("newestCaption", &TrophiesPage::newestCaption)
        .field("emptyNote", &TrophiesPage::emptyNote)
        .field("keptNote", &TrophiesPage::keptNote)
        .field("newerButton", &TrophiesPage::newerButton)
        .field("olderButton", &TrophiesPage::olderButton)
        .field("scaledLabels", &TrophiesPage::scaledLabels)
        .field("firstShown", &TrophiesPage::firstShown)
        .handler("OnNewerButton", &TrophiesPage::OnNewerButton)
        .handler("OnOlderButton", &TrophiesPage::OnOlderButton)
        .handler("OnBackButton", &TrophiesPage::OnBackButton);
    r.add<ShootingSummary>("ShootingSummary")
        .field("label", &ShootingSummary::label)
        .field("allPlay", &ShootingSummary::allPlay);
    // No fields: the page's handlers work on GameManager alone, and its counter step runs from
    // on_enabled.
    r.add<ModeSelection>("ModeSelection")
        .base<UIScreen>()
        .handler("OnFreeRideButton", &ModeSelection::OnFreeRideButton)
        .handler("OnMissionButton", &ModeSelection::OnMissionButton)
        .handler("OnBackButton", &ModeSelection::OnBackButton)
        .handler("OnMainMenuButton", &ModeSelection::OnMainMenuButton);
    // LevelItem::on_created writes this field from the object's name, so a button is renumbered by
    // renaming its object.
    r.add<LevelItem>("LevelItem").field("level", &LevelItem::level);
    // levels and levelsDes are ordered lists in which position 0 belongs to level 1, so inserting
    // an entry shifts every later level. levelItems is rebuilt in on_created from the items found
    // in the world. OnLevelButton is the one handler here that takes an argument, the level number
    // counted from 1.
    r.add<LevelSelection>("LevelSelection")
        .base<UIScreen>()
        .field("levelItems", &LevelSelection::levelItems)
        .field("levels", &LevelSelection::levels)
        .field("playButton", &LevelSelection::playButton)
        .field("previousLevel", &LevelSelection::previousLevel)
        .field("LevelDescription", &LevelSelection::LevelDescription)
        .field("levelsDes", &LevelSelection::levelsDes)
        .handler("OnLevelButton", &LevelSelection::OnLevelButton)
        .handler("OnPlayButton", &LevelSelection::OnPlayButton)
        .handler("OnPlayButtonDes", &LevelSelection::OnPlayButtonDes)
        .handler("OnBackButton", &LevelSelection::OnBackButton);
    // The selection state, currentGun, previousGun and index, is registered next to the references
    // to what the page displays.
    r.add<SelectionMenu>("SelectionMenu")
        .base<UIScreen>()
        .field("guns", &SelectionMenu::guns)
        .field("coinsText", &SelectionMenu::coinsText)
        .field("dialogue", &SelectionMenu::dialogue)
        .field("dialogueText", &SelectionMenu::dialogueText)
        .field("currentGun", &SelectionMenu::currentGun)
        .field("previousGun", &SelectionMenu::previousGun)
        .field("index", &SelectionMenu::index)
        .handler("OnGunNextButton", &SelectionMenu::OnGunNextButton)
        .handler("OnGunPrevButton", &SelectionMenu::OnGunPrevButton)
        .handler("OnBuyButton", &SelectionMenu::OnBuyButton)
        .handler("OnEquipButton", &SelectionMenu::OnEquipButton)
        .handler("OnStartMissionButton", &SelectionMenu::OnStartMissionButton)
        .handler("OnBackButton", &SelectionMenu::OnBackButton)
        .handler("OnCloseDialogueButton", &SelectionMenu::OnCloseDialogueButton)
        .handler("OnRewardedVideoCompletedShop", &SelectionMenu::OnRewardedVideoCompletedShop);
    // Look sensitivity and the three volumes have both a slider and a value label; invert, scope
    // and scale have a label only. Each of these seven settings has its own handler, apart from
    // Open and OnBackButton.
    r.add<DesktopSettingsPanel>("DesktopSettingsPanel")
        .field("settingsPanel", &DesktopSettingsPanel::settingsPanel)
        .field("lookSlider", &DesktopSettingsPanel::lookSlider)
        .field("masterSlider", &DesktopSettingsPanel::masterSlider)
        .field("musicSlider", &DesktopSettingsPanel::musicSlider)
        .field("effectsSlider", &DesktopSettingsPanel::effectsSlider)
        .field("lookValue", &DesktopSettingsPanel::lookValue)
        .field("masterValue", &DesktopSettingsPanel::masterValue)
        .field("musicValue", &DesktopSettingsPanel::musicValue)
        .field("effectsValue", &DesktopSettingsPanel::effectsValue)
        .field("invertValue", &DesktopSettingsPanel::invertValue)
        .field("scopeValue", &DesktopSettingsPanel::scopeValue)
        .field("scaleValue", &DesktopSettingsPanel::scaleValue)
        .handler("Open", &DesktopSettingsPanel::Open)
        .handler("OnBackButton", &DesktopSettingsPanel::OnBackButton)
        .handler("OnLookSensitivity", &DesktopSettingsPanel::OnLookSensitivity)
        .handler("OnInvertLook", &DesktopSettingsPanel::OnInvertLook)
        .handler("OnScopeMode", &DesktopSettingsPanel::OnScopeMode)
        .handler("OnMasterVolume", &DesktopSettingsPanel::OnMasterVolume)
        .handler("OnMusicVolume", &DesktopSettingsPanel::OnMusicVolume)
        .handler("OnEffectsVolume", &DesktopSettingsPanel::OnEffectsVolume)
        .handler("OnRenderScale", &DesktopSettingsPanel::OnRenderScale);
    // This type names no UIScreen base, so it registers an OnMenuButton of its own.
    r.add<SettingsMenu>("SettingsMenu")
        .field("controllerText", &SettingsMenu::controllerText)
        .field("modeText", &SettingsMenu::modeText)
        .field("onSprite", &SettingsMenu::onSprite)
        .field("offSprite", &SettingsMenu::offSprite)
        .field("soundImage", &SettingsMenu::soundImage)
        .field("musicImage", &SettingsMenu::musicImage)
        .field("modeNumber", &SettingsMenu::modeNumber)
        .field("controllerNumber", &SettingsMenu::controllerNumber)
        .field("soundToggle", &SettingsMenu::soundToggle)
        .field("musicToggle", &SettingsMenu::musicToggle)
        .handler("OnSoundIndicatorButton", &SettingsMenu::OnSoundIndicatorButton)
        .handler("OnMusicIndicatorButton", &SettingsMenu::OnMusicIndicatorButton)
        .handler("OnControlsIndicatorButton", &SettingsMenu::OnControlsIndicatorButton)
        .handler("OnModeIndicatorButton", &SettingsMenu::OnModeIndicatorButton)
        .handler("OnMenuButton", &SettingsMenu::OnMenuButton)
        .handler("OnBackButton", &SettingsMenu::OnBackButton);
    r.add<SettingButton>("SettingButton")
        .field("ToggleButtonActor", &SettingButton::ToggleButtonActor)
        .handler("OnToggleSet", &SettingButton::OnToggleSet);
    // Holds pictures only and has no handler; the toggle handler is on SettingButton.
    r.add<SettingsItem>("SettingsItem")
        .field("normalSprite", &SettingsItem::normalSprite)
        .field("selectedSprite", &SettingsItem::selectedSprite)
        .field("buttonImage", &SettingsItem::buttonImage);
    r.add<UITopBar>("UITopBar").field("score", &UITopBar::score).field("coins", &UITopBar::coins);
    // The order of stars is the order in which they light. Colours and interval have defaults in
    // the class, and the sprites may stay unset. The lit count is not registered, since on_enabled
    // resets it to 0.
    r.add<StarRow>("StarRow")
        .field("stars", &StarRow::stars)
        .field("litColor", &StarRow::litColor)
        .field("unlitColor", &StarRow::unlitColor)
        .field("litSprite", &StarRow::litSprite)
        .field("unlitSprite", &StarRow::unlitSprite)
        .field("interval", &StarRow::interval);
    // Has no fields because it finds its parts itself: a LevelItem on the same object and the
    // children "Done" and "Best". Renaming either child makes on_enabled throw.
    r.add<LevelRecord>("LevelRecord");
    r.add<BestTimeLine>("BestTimeLine").field("label", &BestTimeLine::label);
    // Only the list of components to hide is registered; the list of those really switched off is
    // rebuilt each time the page shows.
    r.add<CoversOverlay>("CoversOverlay").field("hidden", &CoversOverlay::hidden);
    // Refresh is private and not a handler; it runs when the control is enabled and after a press.
    r.add<FullScreenSwitch>("FullScreenSwitch")
        .field("label", &FullScreenSwitch::label)
        .handler("OnFullScreenButton", &FullScreenSwitch::OnFullScreenButton);
    // At the default 1.5 degrees per second a full circle takes 360 / 1.5 = 240 seconds. The
    // terrain pointer is private and is not set through the registry.
    r.add<BackdropFlight>("BackdropFlight")
        .field("centre", &BackdropFlight::centre)
        .field("radius", &BackdropFlight::radius)
        .field("height", &BackdropFlight::height)
        .field("degreesPerSecond", &BackdropFlight::degreesPerSecond)
        .field("startAngle", &BackdropFlight::startAngle)
        .field("lookAt", &BackdropFlight::lookAt);
}

} // namespace game
