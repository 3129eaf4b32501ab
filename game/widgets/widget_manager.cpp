/*
 * Keeps the stack of open widgets, its top at the front, and creates, reuses and destroys them.
 * Push takes a kept widget or makes one from its database template, deals with the old top and
 * shows the new one; Pop shows the widget below, hides the popped one and destroys it unless it is
 * kept for reuse. m_pooledWidgets holds the created widgets, including those not kept, until they
 * are destroyed. Both lists hold Refs, which empty when a scene takes its widgets along, so Push
 * and Pop clear out empty ones first.
 */
#include "game/widgets/widget_manager.hpp"

#include <algorithm>

#include "engine/content/data_asset.hpp"
#include "engine/content/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace game {

namespace {

void remove_first(std::vector<engine::Ref<Widget>>& list, const Widget* w) {
    auto it = std::find_if(list.begin(), list.end(), [w](const engine::Ref<Widget>& e) { return e.get() == w; });
    if (it != list.end()) list.erase(it);
}

} // namespace

void WidgetManager::on_created() {
    wSingleton<WidgetManager>::on_created();
    if (m_instance.get() != this) return; // a copy that removes itself
    find_parent();
}

bool WidgetManager::find_parent() {
    if (engine::GameObject* canvas = world().find_with_tag("Parent")) {
        m_parent = &canvas->transform();
        // Widgets opened under an earlier canvas do not belong to the new one's stack.
        m_stack.clear();
        return true;
    }
    engine::log::warning("<color=red>Create new tag Parent & assign it to Canvas(parent):</color>");
    return false;
}

// Widgets live under their scene's canvas; once that scene is gone so are they, and the
// stack must not keep pointing at them.
void WidgetManager::forget_gone_widgets() {
    std::erase_if(m_stack, [](const engine::Ref<Widget>& w) { return !w; });
    std::erase_if(m_pooledWidgets, [](const engine::Ref<Widget>& w) { return !w; });
}

WidgetDatabase& WidgetManager::Database() {
    if (!m_database) {
        // The empty database is in place before the load, so a failed load is not tried again;
        // create then logs a missing entry for each Id asked for.
        m_database = std::make_shared<WidgetDatabase>();
        try {
            if (auto asset = engine::Resources::get().load<engine::DataAsset>("WidgetDatabase"))
                *m_database = asset->read<WidgetDatabase>();
            else
                engine::log::error("<color=red>No WidgetDatabase among the resources:</color>");
        } catch (const std::exception& e) {
            engine::log::error(std::string("<color=red>The WidgetDatabase does not read:</color> ") + e.what());
        }
    }
    return *m_database;
}

// Searches from the top down, so with duplicates the topmost is returned. A widget hidden by a
// later push still counts.
Widget* WidgetManager::GetWidget(WidgetName name) {
    for (const auto& w : m_stack)
        if (Widget* p = w.get(); p && p->Id() == name) return p;
    return nullptr;
}

Widget* WidgetManager::GetPooledWidget(WidgetName name) {
    for (const auto& w : m_pooledWidgets)
        if (Widget* p = w.get(); p && p->Id() == name) return p;
    return nullptr;
}

Widget* WidgetManager::create(WidgetName id) {
    const WidgetData* entry = Database().find(id);
    if (!entry) {
        engine::log::error("<color=red>No WidgetDatabase entry for this Id:</color> " + to_string(id));
        return nullptr;
    }
    auto prefab = engine::Resources::get().load_template(entry->perfabPath);
    if (!prefab) {
        engine::log::error("<color=red>No widget template at this path:</color> " + entry->perfabPath);
        return nullptr;
    }
    engine::GameObject& obj = world().instantiate(*prefab, m_parent.get());
    Widget* w = obj.get_component<Widget>();
    if (!w) {
        engine::log::error("<color=red>The widget template carries no Widget:</color> " + entry->perfabPath);
        // Without a Widget nothing could pop or find the instance, and it would stay under the
        // canvas.
        world().destroy(obj);
        return nullptr;
    }
    // Set after instantiate, so code that runs during it does not see the database's values yet.
    w->SetIsPoolOnLoad(entry->PoolOnLoad);
    w->SetId(id);
    m_pooledWidgets.emplace_back(w);
    return w;
}

void WidgetManager::Push(WidgetName id, bool isPlayHideTween, bool lastActive, bool lastInteractive, bool firstChild) {
    forget_gone_widgets();
    // m_parent reads empty once its canvas is destroyed, so the first push in a new scene looks
    // for that scene's canvas.
    if (!m_parent && !find_parent()) return;

    // The new widget first: when it cannot be made, the old top stays as it was.
    Widget* w = GetPooledWidget(id);
    // A destroyed object lives on until the end of the frame, so its Ref can still find it.
    // Widgets not kept for reuse are in the list as well, hence the pool check.
    const bool reuse = w && !w->game_object().pending_destroy() && w->IsPoolOnLoad();
    if (!reuse) w = create(id);
    if (!w) return;

    if (!m_stack.empty()) {
        Widget& top = *m_stack.front();
        if (!lastActive) top.Hide(isPlayHideTween);
        // Applies whether the old top was hidden or not; its next Show makes it interactable
        // again.
        if (engine::CanvasGroup* g = top.CanvasGroup()) g->set_interactable(lastInteractive);
    }
    engine::Transform& t = w->transform();
    t.set_parent(m_parent.get(), false);
    if (firstChild) t.set_as_first_sibling();
    else t.set_as_last_sibling();
    // Init comes before Show, so the widget can prepare itself before OnShow and its tweens.
    w->Init();
    w->Show(true);
    // Pushing MainMenu, Setting and AudioSetting gives AudioSetting, Setting, MainMenu; index 1 is
    // the one a pop brings back.
    m_stack.insert(m_stack.begin(), engine::Ref<Widget>(w));
}

// Call it after Hide: the handle it waits on belongs to the tweens that Hide has just started.
// With true the widget's own DestroyWidget runs, so an override takes part; with false the object
// is destroyed directly.
void WidgetManager::destroy_when_hidden(Widget& w, bool through_widget) {
    Tweens* tweens = w.GetTweens();
    m_handler = tweens ? tweens->GetTweenHandler() : tween::TweenHandle{};
    // The callback may run frames later, so it holds Refs and checks them rather than trusting raw
    // pointers.
    engine::Ref<WidgetManager> me(this);
    engine::Ref<Widget> gone(&w);
    auto destroy = [me, gone, through_widget] {
        Widget* p = gone.get();
        if (!p) return;
        if (WidgetManager* m = me.get()) remove_first(m->m_pooledWidgets, p);
        if (through_widget) p->DestroyWidget();
        else p->world().destroy(p->game_object());
    };
    // No handle means there is no tween to wait for.
    if (!m_handler) destroy();
    else m_handler.set_on_complete(destroy);
}

void WidgetManager::Pop(bool isPlayShowTween) {
    forget_gone_widgets();
    if (m_stack.empty()) {
        engine::log::warning("<color=red>There is no more Widget in stack:</color>");
        return;
    }
    if (m_stack.size() >= 2) m_stack[1]->Show(isPlayShowTween);
    Widget& top = *m_stack.front();
    // The popped widget hides with its tweens whatever the argument says; isPlayShowTween concerns
    // only the one below.
    top.Hide(true);
    // A widget kept for reuse leaves the stack but stays hidden in m_pooledWidgets for the next
    // push.
    if (!top.IsPoolOnLoad()) destroy_when_hidden(top, true);
    m_stack.erase(m_stack.begin());
}

void WidgetManager::Pop(WidgetName id, bool isPlayShowTween) {
    forget_gone_widgets();
    if (m_stack.empty()) {
        engine::log::warning("<color=red>There is no more item in stack:</color>");
        return;
    }
    if (m_stack.size() >= 2) m_stack[1]->Show(isPlayShowTween);
    Widget* w = GetWidget(id);
    if (!w) {
        engine::log::warning("<color=red>There is no Active Widget by this Id:</color> " + to_string(id));
        return;
    }
    w->Hide(true);
    if (!w->IsPoolOnLoad()) destroy_when_hidden(*w, false);
    remove_first(m_stack, w);
}

void WidgetManager::UnWindStack() {
    // create adds each widget to this list, so it covers the open widgets and the hidden ones kept
    // for reuse.
    for (const auto& w : m_pooledWidgets)
        if (Widget* p = w.get()) p->DestroyWidget();
    // The destroyed widgets are not kept either: a later push makes a fresh one.
    m_pooledWidgets.clear();
    m_stack.clear();
}

void WidgetManager::UpdateWidget(WidgetName name) {
    // A name that is not on the stack is ignored.
    if (Widget* w = GetWidget(name); w && !w->game_object().pending_destroy()) w->UpdateWidget();
}

} // namespace game
