#include "engine/core/component.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const noexcept { return owner_->transform(); }
World& Component::world() const noexcept { return owner_->world(); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_) owner_->world().on_enabled_changed(*this);
}

std::string_view Component::type_name() const {
    // One name per type, made on first use and kept: the views handed out stay valid.
    static std::unordered_map<std::type_index, std::string> names;
    std::type_index key(typeid(*this));
    auto it = names.find(key);
    if (it == names.end()) {
        int status = 0;
        const char* raw = typeid(*this).name();
        std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
        std::string full = status == 0 && d ? d.get() : raw;
        std::size_t colon = full.rfind("::");
        it = names.emplace(key, colon == std::string::npos ? full : full.substr(colon + 2)).first;
    }
    return it->second;
}

RoutineHandle Component::start_routine(Routine routine) { return world().routines().start(*this, std::move(routine)); }
void Component::stop_routine(RoutineHandle handle) { world().routines().stop(handle); }
void Component::stop_all_routines() { world().routines().stop_all(*this); }

} // namespace engine
