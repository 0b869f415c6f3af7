// Contact pair bookkeeping between fixed steps.
#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

namespace {
constexpr std::size_t smallSort = 48;  ///< touches sorted by insertion up to this many
}  // namespace

bool ContactTracker::KeyOf(const btPersistentManifold& manifold, PairKey& key) {
    // Bullet can keep a manifold while two bounds overlap, even with no contact point in it.
    if (manifold.getNumContacts() == 0) {
        return false;
    }
    const PhysicsBody* body0 = PhysicsBody::FromObject(manifold.getBody0());
    const PhysicsBody* body1 = PhysicsBody::FromObject(manifold.getBody1());
    if (!body0 || !body1 || body0 == body1) {
        return false;
    }
    const std::uint32_t id0 = body0->Id().value;
    const std::uint32_t id1 = body1->Id().value;
    // The smaller id goes first, so both body orders give one key.
    key = id0 < id1 ? PairKey{id0, id1} : PairKey{id1, id0};
    return true;
}

// Adds one manifold's points to the pair as plain sums, which Finish later turns into averages.
// The manifold must have passed KeyOf: both bodies are used without a null check and point 0 is
// read.
void ContactTracker::AddManifold(const btPersistentManifold& manifold, PairState& state, bool fresh) {
    const int count = manifold.getNumContacts();
    const PhysicsBody* body0 = PhysicsBody::FromObject(manifold.getBody0());
    const PhysicsBody* body1 = PhysicsBody::FromObject(manifold.getBody1());
    const bool swapped = body1->Id() < body0->Id();
    const PhysicsBody* a = swapped ? body1 : body0;
    const PhysicsBody* b = swapped ? body0 : body1;
    if (fresh) {
        state.summary.a = a->Id();
        state.summary.b = b->Id();
        state.summary.userA = a->UserId();
        state.summary.userB = b->UserId();
        state.summary.trigger = a->IsTrigger() || b->IsTrigger();
        // Seeded from a real point: left at the default 0, a pair 0.03 m apart would pass for
        // touching.
        state.nearest = manifold.getContactPoint(0).getDistance();
    }
    for (int i = 0; i < count; ++i) {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        // Bullet's normal points from body1 to body0; events want it from a to b.
        const btVector3 normal = swapped ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        state.summary.point += ToGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
        state.summary.normal += ToGlm(normal);
        state.summary.impulse += point.getAppliedImpulse();
        state.nearest = std::min(state.nearest, point.getDistance());
        ++state.points;
    }
}

// Works on a copy, so the stored sums stay intact for a later Exit of the same pair.
ContactEvent ContactTracker::Finish(const PairState& state, ContactKind kind) {
    ContactEvent event = state.summary;
    event.kind = kind;
    if (kind == ContactKind::Exit) {
        event.impulse = 0.0f;  // the point and normal are the pair's last touching ones
    }
    if (state.points > 0) {
        event.point /= static_cast<float>(state.points);
    }
    // Opposite normals can cancel out to zero length; the event then carries a zero normal instead
    // of a division by zero.
    const float length = glm::length(event.normal);
    event.normal = length > 0.0f ? event.normal / length : glm::vec3(0.0f);
    return event;
}

// Gathers the manifolds by pair, sorts them, reduces each run of equal keys to one state in now,
// then merges now with touching from the step before. What still counts as touching goes to next,
// which replaces touching at the end.
void ContactTracker::Collect(btDispatcher& dispatcher, std::vector<ContactEvent>& out) {
    touches.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        PairKey key;
        if (KeyOf(*manifold, key)) {
            touches.push_back({key, manifold});
        }
    }
    // A pair's manifolds are summed in Bullet's order, so the sums come out the same every run.
    const auto byPair = [](const Touch& x, const Touch& y) { return x.key < y.key; };
    if (touches.size() > smallSort) {
        std::stable_sort(touches.begin(), touches.end(), byPair);
    } else {
        // A usual step's few dozen touches: sorted in place, equal keys kept in Bullet's order,
        // without the buffer stable_sort allocates.
        for (std::size_t i = 1; i < touches.size(); ++i) {
            const Touch moving = touches[i];
            std::size_t j = i;
            // The strict comparison stops at an equal key, which is what keeps Bullet's order.
            for (; j > 0 && byPair(moving, touches[j - 1]); --j) touches[j] = touches[j - 1];
            touches[j] = moving;
        }
    }
    now.clear();
    for (const Touch& touch : touches) {
        // Equal keys lie side by side after the sort, so comparing with the last entry is enough.
        const bool fresh = now.empty() || now.back().first != touch.key;
        if (fresh) {
            now.emplace_back(touch.key, PairState{});
        }
        AddManifold(*touch.manifold, now.back().second, fresh);
    }

    next.clear();
    auto previous = touching.begin();
    auto current = now.begin();
    // Both maps are sorted by pair, so one merge pass yields events already in (a, b) order.
    while (previous != touching.end() || current != now.end()) {
        // The key is in the old list alone: the pair has no contact points left, so it exits.
        const bool takePrevious =
            current == now.end() || (previous != touching.end() && previous->first < current->first);
        const bool takeCurrent = previous == touching.end() || (current != now.end() && current->first < previous->first);
        if (takePrevious) {
            out.push_back(Finish(previous->second, ContactKind::Exit));
            ++previous;
        } else if (takeCurrent) {
            // A new pair at 0.01 m is neither reported nor kept, so the next step judges it as new
            // again, by enterDistance.
            if (current->second.nearest <= enterDistance) {
                out.push_back(Finish(current->second, ContactKind::Enter));
                next.push_back(*current);
            }
            ++current;
        } else {
            // A pair already touching is held to the wider limit: 0.01 m keeps it, 0.03 m ends it.
            // The fresh state is stored, so a later Exit reports the latest touching points.
            if (current->second.nearest <= exitDistance) {
                next.push_back(*current);
            } else {
                // Uses the previous state, because the current points are already out of reach.
                out.push_back(Finish(previous->second, ContactKind::Exit));
            }
            ++previous;
            ++current;
        }
    }
    // Swapping keeps both buffers' capacity for the next step.
    touching.swap(next);
}

void ContactTracker::Forget(BodyId id) {
    // Erasing keeps the rest in order, which the merge in Collect relies on.
    std::erase_if(touching, [id](const auto& pair) { return pair.first.first == id.value || pair.first.second == id.value; });
}

}  // namespace engine
