/*
 * Enters the tween, sprite animation and typing components in the type registry, so that scene
 * data can fill their fields and wire their handlers by string. No type here names a base: the
 * three tween types share many field names, yet each lists its own in full. A field added to one
 * of them is therefore unknown for the others until it is entered there too.
 */
#include "game/ui_effects/registration.hpp"

#include "engine/content/type_registry.hpp"
#include "game/ui_effects/sprite_animation.hpp"
#include "game/ui_effects/tween_behaviours.hpp"
#include "game/ui_effects/typewriter.hpp"

namespace game {

void register_ui_effect_types(engine::TypeRegistry& r) {
    // UpdateToValue and the callback are entered beside StartTween, so both can be reached by
    // name. The callback is StartTween_CallBack here but Tween_CallBack in the two UI tweens, so a
    // name copied from one to the other finds no entry.
    r.add<BasicTween>("BasicTween")
        .field("tweenType", &BasicTween::tweenType)
        .field("toValue", &BasicTween::toValue)
        .field("fromValue", &BasicTween::fromValue)
        .field("easeType", &BasicTween::easeType)
        .field("loopType", &BasicTween::loopType)
        .field("isLocal", &BasicTween::isLocal)
        .field("tweeningTime", &BasicTween::tweeningTime)
        .field("callBackMessageName", &BasicTween::callBackMessageName)
        .field("callBackTargetObject", &BasicTween::callBackTargetObject)
        .field("startOnAwake", &BasicTween::startOnAwake)
        .field("destroyAutomatically", &BasicTween::destroyAutomatically)
        .field("destructionTime", &BasicTween::destructionTime)
        .handler("StartTween", &BasicTween::StartTween)
        .handler("UpdateToValue", &BasicTween::UpdateToValue)
        .handler("StartTween_CallBack", &BasicTween::StartTween_CallBack)
        .handler("AutomaticallyDestroy", &BasicTween::AutomaticallyDestroy);
    // Differs from BasicTween in its data by one field, delay. The rest carries the same names,
    // but the member pointers belong to this class, so neither chain can stand in for the other.
    r.add<BasicTweenUI>("BasicTweenUI")
        .field("tweenType", &BasicTweenUI::tweenType)
        .field("toValue", &BasicTweenUI::toValue)
        .field("fromValue", &BasicTweenUI::fromValue)
        .field("easeType", &BasicTweenUI::easeType)
        .field("loopType", &BasicTweenUI::loopType)
        .field("isLocal", &BasicTweenUI::isLocal)
        .field("tweeningTime", &BasicTweenUI::tweeningTime)
        .field("callBackMessageName", &BasicTweenUI::callBackMessageName)
        .field("callBackTargetObject", &BasicTweenUI::callBackTargetObject)
        .field("startOnAwake", &BasicTweenUI::startOnAwake)
        .field("delay", &BasicTweenUI::delay)
        .field("destroyAutomatically", &BasicTweenUI::destroyAutomatically)
        .field("destructionTime", &BasicTweenUI::destructionTime)
        .handler("StartTween", &BasicTweenUI::StartTween)
        .handler("UpdateToValue", &BasicTweenUI::UpdateToValue)
        .handler("Tween_CallBack", &BasicTweenUI::Tween_CallBack);
    // Has no tweenType, isLocal or delay, and its update handler is UpdateToColor instead of
    // UpdateToValue. Data moved over from BasicTweenUI has to drop or rename those entries.
    r.add<ColorTweenUI>("ColorTweenUI")
        .field("toValue", &ColorTweenUI::toValue)
        .field("fromValue", &ColorTweenUI::fromValue)
        .field("easeType", &ColorTweenUI::easeType)
        .field("loopType", &ColorTweenUI::loopType)
        .field("tweeningTime", &ColorTweenUI::tweeningTime)
        .field("callBackMessageName", &ColorTweenUI::callBackMessageName)
        .field("callBackTargetObject", &ColorTweenUI::callBackTargetObject)
        .field("startOnAwake", &ColorTweenUI::startOnAwake)
        .field("destroyAutomatically", &ColorTweenUI::destroyAutomatically)
        .field("destructionTime", &ColorTweenUI::destructionTime)
        .handler("StartTween", &ColorTweenUI::StartTween)
        .handler("UpdateToColor", &ColorTweenUI::UpdateToColor)
        .handler("Tween_CallBack", &ColorTweenUI::Tween_CallBack);
    // The start and removal settings are spelled differently from the tweens: isStartOnAwake,
    // automaticDestroy and destructionDelay. With no handler entered, events in scene data cannot
    // call it by name.
    r.add<SpriteAnimation>("SpriteAnimation")
        .field("sprites", &SpriteAnimation::sprites)
        .field("frameDuration", &SpriteAnimation::frameDuration)
        .field("loopType", &SpriteAnimation::loopType)
        .field("isStartOnAwake", &SpriteAnimation::isStartOnAwake)
        .field("automaticDestroy", &SpriteAnimation::automaticDestroy)
        .field("destructionDelay", &SpriteAnimation::destructionDelay);
    // The one typing component here with handlers, so an event can start or stop it by name; the
    // other three offer data fields only.
    r.add<AutoType>("AutoType")
        .field("letterPause", &AutoType::letterPause)
        .field("Typer", &AutoType::Typer)
        .field("AutoPlay", &AutoType::AutoPlay)
        .handler("StartTyping", &AutoType::StartTyping)
        .handler("StopTyping", &AutoType::StopTyping);
    r.add<TextWritingScript>("TextWritingScript")
        .field("TypingSound", &TextWritingScript::TypingSound)
        .field("StartButton", &TextWritingScript::StartButton);
    // The capital O inside COmplete is part of both the class name and the string. Data must spell
    // it the same way.
    r.add<writeTextOnLevelCOmplete>("writeTextOnLevelCOmplete")
        .field("TypingSound", &writeTextOnLevelCOmplete::TypingSound)
        .field("MainScreen", &writeTextOnLevelCOmplete::MainScreen)
        .field("Ins", &writeTextOnLevelCOmplete::Ins);
    // Like the entry above, the string repeats the class name letter for letter, Wtire included;
    // tidying it means changing the data as well.
    r.add<WtireTextScript>("WtireTextScript").field("TypingSound", &WtireTextScript::TypingSound);
}

} // namespace game
