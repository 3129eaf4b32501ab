#pragma once
// The widget stack: pushes create a widget from its template in the widget database (or reuse
// the hidden instance of a kind that stays loaded), parent it under the canvas tagged
// "Parent" and show it on top; pops hide the top widget, show the one beneath and destroy the
// popped one when its last hide tween ends, unless its kind stays loaded.
//
// Set-up errors are single red-marked lines in the log. When the scene that holds the canvas
// goes, its widgets go with it: the manager forgets them and finds the next scene's canvas.

#include <memory>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "game/core/singleton.hpp"
#include "game/widgets/widget.hpp"
#include "game/widgets/widget_database.hpp"

namespace game {

class WidgetManager : public wSingleton<WidgetManager> {
public:
    engine::Ref<engine::Transform> m_parent;
    std::vector<engine::Ref<Widget>> m_stack; // index 0 is the top
    std::vector<engine::Ref<Widget>> m_pooledWidgets;
    tween::TweenHandle m_handler;
    std::shared_ptr<WidgetDatabase> m_database;

    void Push(WidgetName id, bool isPlayHideTween, bool lastActive, bool lastInteractive, bool firstChild);
    void Pop(bool isPlayShowTween);
    void Pop(WidgetName id, bool isPlayShowTween);
    // Destroys every widget the manager made and empties the stack and the list of them.
    void UnWindStack();
    void UpdateWidget(WidgetName name);
    Widget* GetWidget(WidgetName name);

    // The "WidgetDatabase" asset, read on first use; an empty database (and an error line)
    // when it is missing or broken.
    WidgetDatabase& Database();

    void on_created() override;

private:
    Widget* GetPooledWidget(WidgetName name);
    Widget* create(WidgetName id);
    void forget_gone_widgets();
    bool find_parent();
    void destroy_when_hidden(Widget& w, bool through_widget);
};

} // namespace game
