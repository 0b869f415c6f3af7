// The pair test of a body of several parts (the truck) against a level's road or terrain.
#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

namespace engine {

/// Bullet's own test for a compound against a concave shape, skipped whole when it would change
/// nothing: no part has a contact point left to refresh, no part's test is due to be made or
/// dropped, and the ground has no triangle under the whole body. A truck riding on its wheels
/// above the road is such a case in nearly every step.
class CompoundOnGround : public btCompoundCollisionAlgorithm {
public:
    using btCompoundCollisionAlgorithm::btCompoundCollisionAlgorithm;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    /// For the dispatcher, compound first (`swapped` false) or ground first.
    struct CreateFunc : public btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(bool swapped) { m_swapped = swapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    /// Has the dispatcher use this test for compounds against meshes and heightfields.
    static void Register(btCollisionDispatcher& dispatcher);

private:
    bool Idle(const btCollisionObjectWrapper& compound, const btCollisionObjectWrapper& ground, const btManifoldResult& result);
};

}  // namespace engine
