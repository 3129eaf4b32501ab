#pragma once
// The base of every pop-up widget: show and hide with the widget's tweens, its kind, whether
// it stays loaded after a pop, and its canvas group (which makes the whole panel clickable or
// not). The widget manager creates widgets from their templates and drives them.

#include "engine/content/event.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/canvas_group.hpp"
#include "game/widgets/widget_name.hpp"
#include "game/widgets/widget_tweens.hpp"

namespace game {

using WidgetEvent = engine::Event<>;

class IWidget {
public:
    virtual ~IWidget() = default;
    virtual WidgetName Id() const = 0;
    virtual void SetId(WidgetName id) = 0;
    virtual bool IsActive() const = 0;
    virtual void SetIsActive(bool on) = 0;
    virtual bool IsPoolOnLoad() const = 0;
    virtual void SetIsPoolOnLoad(bool on) = 0;
    // nullptr when the widget's object has no WidgetTween.
    virtual Tweens* GetTweens() = 0;
    virtual void SetTweens(Tweens* tweens) = 0;
    virtual void Init() = 0;
    virtual void Show(bool IsPlayTween) = 0;
    virtual void Hide(bool IsPlayTween) = 0;
    virtual void UpdateWidget() = 0;
    virtual void DestroyWidget() = 0;
};

class Widget : public engine::Component, public IWidget {
public:
    WidgetName m_id = WidgetName::MainMenu;
    bool m_isActive = false;
    bool m_isPool = false;
    WidgetEvent OnShow;
    WidgetEvent OnHide;

    WidgetName Id() const final { return m_id; }
    void SetId(WidgetName id) final { m_id = id; }
    bool IsActive() const final { return m_isActive; }
    void SetIsActive(bool on) final { m_isActive = on; }
    bool IsPoolOnLoad() const final { return m_isPool; }
    void SetIsPoolOnLoad(bool on) final { m_isPool = on; }
    // Found on first use also for widgets whose creation step does not run the base one.
    Tweens* GetTweens() final;
    // Points the widget at a record (its own WidgetTween's normally); nullptr forgets it.
    void SetTweens(Tweens* tweens) final;
    // The canvas group on the widget's object, looked up once; nullptr, with a red line in
    // the log, when there is none.
    engine::CanvasGroup* CanvasGroup();

    void Show(bool IsPlayTween) final;
    void Hide(bool IsPlayTween) final;

    void Init() override {}
    void UpdateWidget() override {}
    // Destroys the widget's object at the end of the frame.
    void DestroyWidget() override;

    // The creation step: takes the record of the object's WidgetTween.
    void on_created() override;

private:
    engine::Ref<WidgetTween> m_tween;
    Tweens* m_tweens = nullptr; // a record set from outside, when not the WidgetTween's
    engine::Ref<engine::CanvasGroup> m_canvasGroup;
};

} // namespace game
