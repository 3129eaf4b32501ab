#include "game/widgets/widget.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace game {

void Widget::on_created() {
    if (auto* t = get_component<WidgetTween>()) m_tween = t;
}

Tweens* Widget::GetTweens() {
    // A record given to SetTweens wins over the object's own WidgetTween.
    if (m_tweens) return m_tweens;
    if (!m_tween) {
        if (auto* t = get_component<WidgetTween>()) m_tween = t;
    }
    WidgetTween* t = m_tween.get();
    return t ? &t->TweenData : nullptr;
}

void Widget::SetTweens(Tweens* tweens) { m_tweens = tweens; }

engine::CanvasGroup* Widget::CanvasGroup() {
    if (!m_canvasGroup) {
        if (auto* g = get_component<engine::CanvasGroup>()) m_canvasGroup = g;
        else
            engine::log::warning("<color=red>Attach a CanvasGroup to the widget's object:</color> " +
                                 game_object().path());
    }
    return m_canvasGroup.get();
}

void Widget::Show(bool IsPlayTween) {
    OnShow.invoke();
    game_object().set_active(true);
    Tweens* t = GetTweens();
    // A hide still under way would switch the widget off again when it ends; stopped half way,
    // it would leave the widget shrunk or off the screen, so without show tweens it goes back
    // to where they end.
    const bool was_hiding = t && t->StopHideTweens();
    if (IsPlayTween && t) t->PerformOnShowTweens(game_object());
    else if (was_hiding) t->PlaceAtShowTargets(game_object());
    m_isActive = true;
    if (engine::CanvasGroup* g = CanvasGroup()) g->set_interactable(true);
}

void Widget::Hide(bool IsPlayTween) {
    OnHide.invoke();
    Tweens* t = GetTweens();
    if (IsPlayTween && t && t->any_enabled()) {
        // The tweens end later, when the object may be gone; the Ref then reads empty and the
        // callback does nothing.
        engine::Ref<engine::GameObject> obj(&game_object());
        t->PerformOnHideTweens(game_object(), [obj] {
            if (engine::GameObject* o = obj.get()) o->set_active(false);
        });
    } else {
        game_object().set_active(false);
    }
    m_isActive = false;
}

void Widget::DestroyWidget() { world().destroy(game_object()); }

} // namespace game
