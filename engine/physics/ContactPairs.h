// Object-level touching pairs. The world reports touches per pair of bodies; one object may own two
// bodies (solid and trigger parts) and a body is replaced when its colliders change, so this keeps
// a count of body pairs per pair of objects and says when two objects really start to touch.
#pragma once
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

#include "engine/physics/ContactEvent.h"

namespace engine {

class ContactPairs {
public:
    /// Feeds one event of the step just run; true when it starts a touch between two objects
    /// (userA and userB name the objects). Touches between an object's own bodies are ignored.
    bool Feed(const ContactEvent& event);
    /// The body left the world. Its touches end after the next step unless a body of the same
    /// object takes them over in that step, so rebuilding a body does not repeat its contacts.
    void ForgetBody(BodyId body);
    /// Call once the step's events are fed: drops object pairs that no body pair holds any more.
    void EndStep();

    bool Touching(std::uint64_t objectA, std::uint64_t objectB, bool trigger) const;
    std::size_t ObjectPairCount() const { return objects_.size(); }

private:
    using ObjectKey = std::tuple<std::uint64_t, std::uint64_t, bool>;  ///< smaller object first
    using BodyKey = std::pair<std::uint32_t, std::uint32_t>;            ///< smaller body first

    static ObjectKey KeyOf(std::uint64_t a, std::uint64_t b, bool trigger);

    std::map<BodyKey, ObjectKey> bodies_;
    std::map<ObjectKey, int> objects_;  ///< body pairs holding each object pair; 0 = ending
};

}  // namespace engine
