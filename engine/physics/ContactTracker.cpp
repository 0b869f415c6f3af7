// Contact pair bookkeeping between fixed steps.
#include "engine/physics/ContactTracker.h"

#include <glm/geometric.hpp>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

void ContactTracker::AddManifold(const btPersistentManifold& manifold, std::map<PairKey, PairState>& pairs) {
    const int count = manifold.getNumContacts();
    if (count == 0) {
        return;
    }
    const PhysicsBody* body0 = PhysicsBody::FromObject(manifold.getBody0());
    const PhysicsBody* body1 = PhysicsBody::FromObject(manifold.getBody1());
    if (!body0 || !body1 || body0 == body1) {
        return;
    }
    const bool swapped = body1->Id() < body0->Id();
    const PhysicsBody* a = swapped ? body1 : body0;
    const PhysicsBody* b = swapped ? body0 : body1;

    auto [entry, fresh] = pairs.try_emplace(PairKey{a->Id().value, b->Id().value});
    PairState& state = entry->second;
    if (fresh) {
        state.summary.a = a->Id();
        state.summary.b = b->Id();
        state.summary.userA = a->UserId();
        state.summary.userB = b->UserId();
        state.summary.trigger = a->IsTrigger() || b->IsTrigger();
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

ContactEvent ContactTracker::Finish(const PairState& state, ContactKind kind) {
    ContactEvent event = state.summary;
    event.kind = kind;
    if (kind == ContactKind::Exit) {
        event.impulse = 0.0f;  // the point and normal are the pair's last touching ones
    }
    if (state.points > 0) {
        event.point /= static_cast<float>(state.points);
    }
    const float length = glm::length(event.normal);
    event.normal = length > 0.0f ? event.normal / length : glm::vec3(0.0f);
    return event;
}

void ContactTracker::Collect(btDispatcher& dispatcher, std::vector<ContactEvent>& out) {
    std::map<PairKey, PairState> now;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        AddManifold(*dispatcher.getManifoldByIndexInternal(i), now);
    }

    std::map<PairKey, PairState> next;
    auto previous = touching.begin();
    auto current = now.begin();
    // Both maps are sorted by pair, so one merge pass yields events already in (a, b) order.
    while (previous != touching.end() || current != now.end()) {
        const bool takePrevious =
            current == now.end() || (previous != touching.end() && previous->first < current->first);
        const bool takeCurrent = previous == touching.end() || (current != now.end() && current->first < previous->first);
        if (takePrevious) {
            out.push_back(Finish(previous->second, ContactKind::Exit));
            ++previous;
        } else if (takeCurrent) {
            if (current->second.nearest <= enterDistance) {
                out.push_back(Finish(current->second, ContactKind::Enter));
                next.insert(*current);
            }
            ++current;
        } else {
            if (current->second.nearest <= exitDistance) {
                next.insert(*current);
            } else {
                out.push_back(Finish(previous->second, ContactKind::Exit));
            }
            ++previous;
            ++current;
        }
    }
    touching = std::move(next);
}

void ContactTracker::Forget(BodyId id) {
    for (auto it = touching.begin(); it != touching.end();) {
        if (it->first.first == id.value || it->first.second == id.value) {
            it = touching.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
