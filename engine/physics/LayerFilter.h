// Broadphase filter: layer/mask agreement on both sides, and no pairs between bodies that cannot move.
#pragma once
#include <btBulletCollisionCommon.h>

namespace engine {

class LayerFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

}  // namespace engine
