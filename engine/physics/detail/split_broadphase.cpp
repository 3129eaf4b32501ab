/*
 * Keeps passive proxies in one tree and the rest in another, so that passive ones cost no pair
 * search among themselves. Queries go to both trees, and changes go to the tree that holds the
 * proxy. A pair pass lets the active tree find its own pairs, drops passive pairs that have come
 * apart, then looks up each seeker's box in the passive tree to add new ones. Passive proxies
 * therefore pair up only through a seeker.
 */
#include "engine/physics/detail/split_broadphase.hpp"

#include <algorithm>

namespace engine::detail {

SplitBroadphase::SplitBroadphase() {
    // The passive tree never runs a pair pass of its own, on creation or on a move.
    passive_.m_deferedcollide = true;
    seekers_.reserve(64);
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabb_min, const btVector3& aabb_max, int shape_type,
                                                void* user, int group, int mask, btDispatcher* dispatcher) {
    // The group bits given here settle the tree and the seeker list for the proxy's life. A
    // passive proxy is not listed as a seeker even if it has both bits.
    const bool passive = (group & passive_group) != 0;
    btBroadphaseProxy* p =
        (passive ? passive_ : active_).createProxy(aabb_min, aabb_max, shape_type, user, group, mask, dispatcher);
    // Each tree numbers its own proxies, so ids could repeat between the two. The shared pair
    // cache tells pairs apart by id, so one counter has to cover both.
    p->m_uniqueId = ++next_id_;
    if (!passive && (group & seeker_group)) seekers_.push_back(p);
    return p;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Must come before the tree frees the proxy, or the next pair pass would read a dangling
    // pointer.
    if (proxy->m_collisionFilterGroup & seeker_group) std::erase(seekers_, proxy);
    tree_of(proxy).destroyProxy(proxy, dispatcher); // and every pair it is in, from the shared cache
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min, const btVector3& aabb_max,
                              btDispatcher* dispatcher) {
    tree_of(proxy).setAabb(proxy, aabb_min, aabb_max, dispatcher);
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabb_min, btVector3& aabb_max) const {
    aabb_min = proxy->m_aabbMin;
    aabb_max = proxy->m_aabbMax;
}

void SplitBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                              const btVector3& aabb_min, const btVector3& aabb_max) {
    active_.rayTest(from, to, callback, aabb_min, aabb_max);
    passive_.rayTest(from, to, callback, aabb_min, aabb_max);
}

void SplitBroadphase::aabbTest(const btVector3& aabb_min, const btVector3& aabb_max, btBroadphaseAabbCallback& callback) {
    active_.aabbTest(aabb_min, aabb_max, callback);
    passive_.aabbTest(aabb_min, aabb_max, callback);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    active_.calculateOverlappingPairs(dispatcher);
    // This runs even without seekers, since queries still walk the passive tree.
    passive_.m_sets[0].optimizeIncremental(1); // moves keep the tree in shape, a little each pass
    if (seekers_.empty()) return; // no seeker, no pair with a passive body

    struct Parted : btOverlapCallback {
        bool processOverlap(btBroadphasePair& pair) override {
            const btBroadphaseProxy *a = pair.m_pProxy0, *b = pair.m_pProxy1;
            // Returning true removes the pair from the cache. Pairs of two active proxies are left
            // to the active tree's own pass.
            if (!is_passive(a) && !is_passive(b)) return false;
            // Touching boxes still count as overlapping: x ranges 0 to 1 and 1 to 2 keep their
            // pair.
            return !TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax);
        }
    } parted;
    pairs_.processAllOverlappingPairs(&parted, dispatcher);

    struct Meet : btBroadphaseAabbCallback {
        btOverlappingPairCache* pairs = nullptr;
        btBroadphaseProxy* seeker = nullptr;
        void (*on_meet)(btBroadphaseProxy*) = nullptr;
        bool process(const btBroadphaseProxy* other) override {
            auto* p = const_cast<btBroadphaseProxy*>(other);
            // Called for each passive proxy found, before the filter has its say and also for
            // pairs already cached, so on_meet must cope with repeated calls for one proxy in a
            // pass.
            if (on_meet) on_meet(p);
            // The cache's filter decides; a pair already there stays as it is.
            pairs->addOverlappingPair(seeker, p);
            return true;
        }
    } meet;
    meet.pairs = &pairs_;
    meet.on_meet = on_meet;
    for (btBroadphaseProxy* s : seekers_) {
        meet.seeker = s;
        // Searches the passive tree alone, as pairs between a seeker and another active proxy came
        // from the active pass above.
        passive_.aabbTest(s->m_aabbMin, s->m_aabbMax, meet);
    }
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabb_min, btVector3& aabb_max) const {
    btVector3 a0, a1, p0, p1;
    active_.getBroadphaseAabb(a0, a1);
    passive_.getBroadphaseAabb(p0, p1);
    aabb_min = a0;
    aabb_max = a1;
    // Widens the active tree's box to take in the passive one.
    aabb_min.setMin(p0);
    aabb_max.setMax(p1);
}

void SplitBroadphase::resetPool(btDispatcher* dispatcher) {
    active_.resetPool(dispatcher);
    passive_.resetPool(dispatcher);
}

} // namespace engine::detail
