/*
 * Fills the type registry with the names by which data refers to the widget and actor types.
 * Records are plain data, while components can also list handlers, methods that data can call by
 * name. The strings are a contract with the scene and asset files: when a C++ member is renamed
 * its string has to stay, or existing data no longer matches.
 */
#include "game/widgets/registration.hpp"

#include "engine/content/type_registry.hpp"
#include "game/widgets/actor.hpp"
#include "game/widgets/menu_widgets.hpp"
#include "game/widgets/scene_button.hpp"
#include "game/widgets/widget_database.hpp"
#include "game/widgets/widget_manager.hpp"
#include "game/widgets/widget_tweens.hpp"

namespace game {

void register_widget_types(engine::TypeRegistry& r) {
    r.add_record<ActorData>("ActorData")
        .field("IsActive", &ActorData::IsActive)
        .field("IsActing", &ActorData::IsActing)
        .field("Time", &ActorData::Time)
        .field("DelayTime", &ActorData::DelayTime)
        .field("TweenCount", &ActorData::TweenCount)
        .field("IsAutoPlay", &ActorData::IsAutoPlay)
        .field("IsLoop", &ActorData::IsLoop)
        .field("IsOnce", &ActorData::IsOnce)
        .field("TweenType", &ActorData::TweenType)
        .field("LoopType", &ActorData::LoopType)
        .field("From", &ActorData::From)
        .field("To", &ActorData::To);
    // Both Perform methods are handlers, so an event can start the animation in either direction
    // without code.
    r.add<Actor>("Actor")
        .field("Type", &Actor::Type)
        .field("ActorData", &Actor::ActorData)
        .field("OnStart", &Actor::OnStart)
        .field("OnStop", &Actor::OnStop)
        .handler("PerformActing", &Actor::PerformActing)
        .handler("PerformReverseActing", &Actor::PerformReverseActing);

    // These are the keys of an entry in the WidgetDatabase asset, so perfabPath has to keep this
    // spelling. WidgetManager::create loads the template from that path and copies PoolOnLoad to
    // the new widget.
    r.add_record<WidgetData>("WidgetData")
        .field("Id", &WidgetData::Id)
        .field("perfabPath", &WidgetData::perfabPath)
        .field("PoolOnLoad", &WidgetData::PoolOnLoad);
    // WidgetManager::Database reads the whole asset into this record.
    r.add_record<WidgetDatabase>("WidgetDatabase").field("database", &WidgetDatabase::database);
    r.add_record<Vec3Tween>("Vec3Tween")
        .field("Time", &Vec3Tween::Time)
        .field("To", &Vec3Tween::To)
        .field("From", &Vec3Tween::From);
    r.add_record<Tweens>("Tweens")
        .field("sPosition", &Tweens::sPosition)
        .field("sRotation", &Tweens::sRotation)
        .field("sScale", &Tweens::sScale)
        .field("ePosition", &Tweens::ePosition)
        .field("eRotation", &Tweens::eRotation)
        .field("eScale", &Tweens::eScale)
        .field("IsPosition", &Tweens::IsPosition)
        .field("IsScale", &Tweens::IsScale)
        .field("IsRotation", &Tweens::IsRotation)
        .field("TweenType", &Tweens::TweenType);
    // Widget::GetTweens hands out the address of this TweenData, so the values loaded here are the
    // ones Show and Hide play.
    r.add<WidgetTween>("WidgetTween").field("TweenData", &WidgetTween::TweenData);

    // The Id, the active flag and the pool flag are left out on purpose of data: the manager sets
    // Id and pool flag when it creates the widget, and Show and Hide keep the active flag.
    r.add<Widget>("Widget")
        .field("OnShow", &Widget::OnShow)
        .field("OnHide", &Widget::OnHide)
        .handler("Show", &Widget::Show)
        .handler("Hide", &Widget::Hide)
        .handler("Init", &Widget::Init)
        .handler("UpdateWidget", &Widget::UpdateWidget)
        .handler("DestroyWidget", &Widget::DestroyWidget);
    // The widget's on_created already hooks these handlers to its buttons. Naming one again in a
    // button's own click event would run it twice for one click. A button field left unset gets no
    // listener.
    r.add<wMainMenu>("wMainMenu")
        .base<Widget>()
        .field("m_settingButton", &wMainMenu::m_settingButton)
        .field("m_miniGameButton", &wMainMenu::m_miniGameButton)
        .handler("OnSettingButtonClick", &wMainMenu::OnSettingButtonClick)
        .handler("OnMiniGameButtonClick", &wMainMenu::OnMiniGameButtonClick);
    r.add<wSetting>("wSetting")
        .base<Widget>()
        .field("m_audioButton", &wSetting::m_audioButton)
        .field("m_gameButton", &wSetting::m_gameButton)
        .field("m_saveButton", &wSetting::m_saveButton)
        .field("m_closeButton", &wSetting::m_closeButton)
        .handler("OnAudioButtonClick", &wSetting::OnAudioButtonClick)
        .handler("OnGameButtonClick", &wSetting::OnGameButtonClick)
        .handler("OnSaveButtonClick", &wSetting::OnSaveButtonClick)
        .handler("OnCloseButtonClick", &wSetting::OnCloseButtonClick);
    // The close handler pops the Id AudioSetting, so the database has to list this panel's
    // template under that Id; pushed under another, it would not be found.
    r.add<wAudioSettings>("wAudioSettings")
        .base<Widget>()
        .field("m_closeButton", &wAudioSettings::m_closeButton)
        .handler("OnCloseButtonClick", &wAudioSettings::OnCloseButtonClick);
    // This one pops its own Id, so it can be listed under a different kind.
    r.add<wGameSettings>("wGameSettings")
        .base<Widget>()
        .field("m_closeButton", &wGameSettings::m_closeButton)
        .handler("OnCloseButtonClick", &wGameSettings::OnCloseButtonClick);
    // Both handlers pop the Id SaveSetting, which ties the template to that database entry.
    r.add<wSaveChanges>("wSaveChanges")
        .base<Widget>()
        .field("m_yesButton", &wSaveChanges::m_yesButton)
        .field("m_noButton", &wSaveChanges::m_noButton)
        .handler("OnYesButtonClick", &wSaveChanges::OnYesButtonClick)
        .handler("OnNoButtonClick", &wSaveChanges::OnNoButtonClick);
    // m_text may stay unset: on_frame checks it before writing the number.
    r.add<wMiniGame>("wMiniGame")
        .base<Widget>()
        .field("m_closeButton", &wMiniGame::m_closeButton)
        .field("m_text", &wMiniGame::m_text)
        .handler("OnCloseButtonClick", &wMiniGame::OnCloseButtonClick);
    // Reset is a handler too, so an event can unhook the close button while the pop-up lives.
    r.add<wPopUp>("wPopUp")
        .base<Widget>()
        .field("m_closeButton", &wPopUp::m_closeButton)
        .handler("OnCloseButtonClick", &wPopUp::OnCloseButtonClick)
        .handler("Reset", &wPopUp::Reset);
    // Push and Pop are not registered; by name, data can only clear the whole stack.
    r.add<WidgetManager>("WidgetManager")
        .handler("UnWindStack", &WidgetManager::UnWindStack);
    r.add<LoadMainMenuWidget>("LoadMainMenuWidget");
    r.add<SceneButton>("SceneButton")
        .field("sceneName", &SceneButton::sceneName)
        .handler("OnSceneButton", &SceneButton::OnSceneButton);
}

} // namespace game
