#pragma once
// Bullet's broadphase in two trees sharing one pair cache. Bodies that can never pair with each
// other (solid colliders the solver does not move: parts of animals, walls, controllers) sit
// in a passive tree that the pair pass never walks, so moving thousands of them costs only
// their tree updates. The few bodies that do pair with them (dynamic bodies and triggers) look
// them up by box once per pass. Queries (rays, boxes, sweeps) see both trees.
//
// A proxy's collision filter group says where it goes: `passive_group` to the passive tree,
// `seeker_group` to the active tree with a look into the passive one each pass, anything else
// to the active tree alone. Which pairs are kept is still the pair cache's filter's choice.

#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine::detail {

class SplitBroadphase final : public btBroadphaseInterface {
public:
    static constexpr int passive_group = 2;
    static constexpr int seeker_group = 4;

    SplitBroadphase();

    btBroadphaseProxy* createProxy(const btVector3& aabb_min, const btVector3& aabb_max, int shape_type, void* user,
                                   int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min, const btVector3& aabb_max,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabb_min, btVector3& aabb_max) const override;
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabb_min = btVector3(0, 0, 0), const btVector3& aabb_max = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabb_min, const btVector3& aabb_max, btBroadphaseAabbCallback& callback) override;
    // The active tree's pass, then the seekers' look into the passive tree; pairs between a
    // seeker and a passive body whose boxes parted are dropped first.
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &pairs_; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs_; }
    void getBroadphaseAabb(btVector3& aabb_min, btVector3& aabb_max) const override;
    void resetPool(btDispatcher* dispatcher) override;
    void printStats() override {}

    // Called with each passive proxy a seeker meets, before the pair is offered to the cache.
    void (*on_meet)(btBroadphaseProxy* passive) = nullptr;
    // Passive proxies whose boxes overlap [mn, mx].
    void passive_test(const btVector3& mn, const btVector3& mx, btBroadphaseAabbCallback& callback) {
        passive_.aabbTest(mn, mx, callback);
    }

    // Pairs among active bodies are found once per pass for all moved boxes, not per move.
    void set_deferred(bool on) { active_.m_deferedcollide = on; }
    std::size_t passive_count() const noexcept { return std::size_t(passive_.m_sets[0].m_leaves); }

private:
    static bool is_passive(const btBroadphaseProxy* p) { return (p->m_collisionFilterGroup & passive_group) != 0; }
    btDbvtBroadphase& tree_of(const btBroadphaseProxy* p) { return is_passive(p) ? passive_ : active_; }

    btHashedOverlappingPairCache pairs_; // first: both trees hold it
    btDbvtBroadphase active_{&pairs_};
    btDbvtBroadphase passive_{&pairs_};
    std::vector<btBroadphaseProxy*> seekers_;
    int next_id_ = 0; // proxy ids unique over both trees: the pair cache keys pairs by them
};

} // namespace engine::detail
