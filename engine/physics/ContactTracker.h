// Reduces Bullet's contact manifolds to touching pairs of bodies and reports when a pair starts or stops.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/BodyId.h"
#include "engine/physics/ContactEvent.h"

namespace engine {

/// A pair enters when a point comes within enterDistance and leaves only once every point is beyond
/// exitDistance (or gone), so a box settling on the ground does not flicker in and out.
class ContactTracker {
public:
    static constexpr float enterDistance = 0.005f;  ///< m
    static constexpr float exitDistance = 0.02f;    ///< m

    /// Reads the manifolds left by the step just run and appends the pairs' changes, sorted by (a, b).
    void Collect(btDispatcher& dispatcher, std::vector<ContactEvent>& out);
    /// Drops a body's pairs without reporting them, for a body being destroyed.
    void Forget(BodyId id);
    std::size_t TouchingPairs() const { return touching.size(); }

private:
    using PairKey = std::pair<std::uint32_t, std::uint32_t>;
    struct PairState {
        ContactEvent summary;
        float nearest = 0.0f;  ///< m, smallest point distance; negative when penetrating
        int points = 0;
    };

    using Pairs = std::vector<std::pair<PairKey, PairState>>;  ///< sorted by key
    struct Touch {
        PairKey key;
        const btPersistentManifold* manifold;
    };

    /// The manifold's pair of our bodies, or false when it has no points or is not ours.
    static bool KeyOf(const btPersistentManifold& manifold, PairKey& key);
    static void AddManifold(const btPersistentManifold& manifold, PairState& state, bool fresh);
    static ContactEvent Finish(const PairState& state, ContactKind kind);

    Pairs touching;
    // Kept between steps so a step allocates nothing.
    std::vector<Touch> touches;
    Pairs now, next;
};

}  // namespace engine
