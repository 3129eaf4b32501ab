/*
 * Enters the page base, the screen manager, the show and hide animation and the level-end, pause
 * and loading pages in the type registry. Each chain ties strings to member pointers, which the
 * compiler checks against the class, while the strings themselves are checked by nothing here.
 */
#include "engine/content/type_registry.hpp"
#include "game/game_types.hpp"
#include "game/screens/basic_tween.hpp"
#include "game/screens/level_complete.hpp"
#include "game/screens/loading_screen.hpp"
#include "game/screens/ui_manager.hpp"

namespace game {

void register_screen_types(engine::TypeRegistry& r) {
    // Comes first, ahead of the pages that name it as their base.
    r.add<UIScreen>("UIScreen")
        .field("Name", &UIScreen::Name)
        .field("isTimeScaleSetZero", &UIScreen::isTimeScaleSetZero)
        .handler("HideScreen", &UIScreen::HideScreen)
        .handler("OnMenuButton", &UIScreen::OnMenuButton)
        .handler("OnRestartButton", &UIScreen::OnRestartButton)
        .handler("OnResumeButton", &UIScreen::OnResumeButton);
    r.add<UIManager>("UIManager")
        .field("UI_LIST", &UIManager::UI_LIST)
        .field("CurrentScreen", &UIManager::CurrentScreen)
        .field("LastScreen", &UIManager::LastScreen);
    // hideValue stands beside toValue and fromValue, so data can give it a value of its own.
    r.add<t_BasicAlgo>("t_BasicAlgo")
        .field("tweenType", &t_BasicAlgo::tweenType)
        .field("toValue", &t_BasicAlgo::toValue)
        .field("fromValue", &t_BasicAlgo::fromValue)
        .field("hideValue", &t_BasicAlgo::hideValue)
        .field("easeType", &t_BasicAlgo::easeType)
        .field("time", &t_BasicAlgo::time)
        .handler("Show", &t_BasicAlgo::Show)
        .handler("Hide", &t_BasicAlgo::Hide);
    r.add<LevelComplete>("LevelComplete")
        .base<UIScreen>()
        .field("completionTime", &LevelComplete::completionTime)
        .field("scoreUI", &LevelComplete::scoreUI)
        .field("coinsUI", &LevelComplete::coinsUI)
        .field("totalCoins", &LevelComplete::totalCoins)
        .field("totalScore", &LevelComplete::totalScore)
        .handler("OnContinueButton", &LevelComplete::OnContinueButton);
    // Adds two handlers to those of UIScreen: one for the next button, one for a completed
    // rewarded video.
    r.add<GameOver>("GameOver")
        .base<UIScreen>()
        .field("dialogueText", &GameOver::dialogueText)
        .field("FailMainScreen", &GameOver::FailMainScreen)
        .field("Ins", &GameOver::Ins)
        .handler("OnNextButton", &GameOver::OnNextButton)
        .handler("OnRewardedVideoAdCompletedGameOver", &GameOver::OnRewardedVideoAdCompletedGameOver);
    // The base alone is enough, as resume, restart and menu are UIScreen handlers.
    r.add<GamePause>("GamePause").base<UIScreen>();
    r.add<LoadingScreen>("LoadingScreen")
        .base<UIScreen>()
        .field("loadingBar", &LoadingScreen::loadingBar)
        .field("loadingPercentageText", &LoadingScreen::loadingPercentageText)
        .field("sceneName", &LoadingScreen::sceneName);
    // Entered without a base, so the loading fields are listed again instead of being shared with
    // LoadingScreen.
    r.add<Splash>("Splash")
        .field("loadingBar", &Splash::loadingBar)
        .field("loadingPercentageText", &Splash::loadingPercentageText);
}

} // namespace game
