/*
 * Gives ActorData and Actor the names by which data fills their fields and calls their methods.
 */
#include "engine/content/type_registry.hpp"
#include "game/game_types.hpp"
#include "game/widgets/actor.hpp"

namespace game {

void register_widget_types(engine::TypeRegistry& r) {
    // Each string is the key used in data, so renaming a member must leave its string alone.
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
    // The two Perform methods are handlers, callable by name from an event; the other entries are
    // values that data sets.
    r.add<Actor>("Actor")
        .field("Type", &Actor::Type)
        .field("ActorData", &Actor::ActorData)
        .field("OnStart", &Actor::OnStart)
        .field("OnStop", &Actor::OnStop)
        .handler("PerformActing", &Actor::PerformActing)
        .handler("PerformReverseActing", &Actor::PerformReverseActing);
}

} // namespace game
