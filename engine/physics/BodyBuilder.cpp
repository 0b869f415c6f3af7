/*
 * Gathers an object's colliders and Rigidbody settings into plain BodyDesc data, without creating
 * a body. Split sorts the colliders into a main and a trigger group; Describe takes one such group
 * and has PlaceIn bring each shape into the object's frame. Neither keeps state between calls.
 */
#include "engine/physics/BodyBuilder.h"

#include <utility>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// The exact comparison is enough: a placement that is off by rounding just goes into a compound
// instead.
bool IsIdentity(const ShapeDesc::Child& child) {
    return child.offset == Vec3(0) && child.rotation == Quat(1, 0, 0, 0);
}

/// The collider's shape placed in the owner's frame (world units, no scale).
ShapeDesc::Child PlaceIn(const Transform& owner, const Collider& collider, bool movable) {
    const Transform& own = *collider.transform;
    // The collider's own world scale is applied here, so only rotation and position remain to be
    // converted below.
    ShapeDesc::Child child = collider.Describe(own.LossyScale());
    child.meetsGround = collider.meetsGround();
    if (movable && child.shape.type == ShapeType::TriangleMesh) {
        // Triangles cannot move; a moving body uses their hull.
        child.shape = ShapeDesc::ConvexHull(std::move(child.shape.points));
    }
    // On the owner itself the child is already in the right frame. Returning it untouched also
    // avoids rounding that would spoil the exact test in IsIdentity.
    if (&own == &owner) return child;
    const Quat ownerInverse = glm::inverse(owner.Rotation());
    // Through world space and back: with no rotations, an owner at (10, 0, 0), a collider at (12,
    // 0, 0) and an offset of (0, 1, 0) give world (12, 1, 0), then offset (2, 1, 0).
    const Vec3 world = own.Position() + own.Rotation() * child.offset;
    child.offset = ownerInverse * (world - owner.Position());
    child.rotation = ownerInverse * own.Rotation() * child.rotation;
    return child;
}

}  // namespace

BodyBuilder::Parts BodyBuilder::Split(const PhysicsObject& object) {
    Parts parts;
    // Order is kept within each group, which matters because Describe takes friction and
    // bounciness from the first collider.
    for (Collider* c : object.colliders) (c->isTrigger() ? parts.trigger : parts.main).push_back(c);
    // With triggers alone, they become the main group. With no colliders, both groups stay empty
    // and mainIsTrigger stays false.
    if (parts.main.empty()) {
        parts.main = std::move(parts.trigger);
        parts.trigger.clear();
        parts.mainIsTrigger = !parts.main.empty();
    }
    return parts;
}

BodyDesc BodyBuilder::Describe(const PhysicsObject& object, const std::vector<Collider*>& colliders, bool trigger,
                               bool follower, std::uint32_t mask) {
    const GameObject& owner = *object.object.Get();
    const Transform& frame = *owner.transform;
    const Rigidbody* rb = object.rigidbody;
    // True for kinematic bodies and followers as well, so their triangle meshes also become hulls.
    const bool movable = rb != nullptr;

    BodyDesc desc;
    desc.position = frame.Position();
    desc.rotation = frame.Rotation();
    desc.isTrigger = trigger;
    desc.userId = object.serial;
    desc.layer = LayerMatrix::Bit(owner.layer);
    desc.mask = mask;
    if (rb && !follower) {
        desc.mass = rb->mass();
        desc.kinematic = rb->isKinematic();
        desc.centreOfMass = rb->centerOfMass();
        desc.linearDamping = rb->drag();
        desc.angularDamping = rb->angularDrag();
    } else {
        // Mass 0 alone makes a static body; a follower has a Rigidbody, so it becomes kinematic
        // and can still be moved.
        desc.mass = 0;
        desc.kinematic = movable;
    }

    // Returning here also keeps front() below from being called on an empty vector.
    if (colliders.empty()) {
        desc.shape = ShapeDesc::Sphere(placeholderRadius);
        desc.layer = 0;
        desc.mask = 0;
        return desc;
    }
    desc.friction = colliders.front()->friction();
    desc.restitution = colliders.front()->bounciness();

    std::vector<ShapeDesc::Child> children;
    children.reserve(colliders.size());
    for (const Collider* c : colliders) children.push_back(PlaceIn(frame, *c, movable));
    // A body of one part has no outer parts to meet the ground for it.
    if (children.size() == 1) children.front().meetsGround = true;
    // BodyDesc has no offset for its shape, so even a lone collider with its centre at (0, 1, 0)
    // needs a compound to carry the placement.
    if (children.size() == 1 && IsIdentity(children.front())) {
        desc.shape = std::move(children.front().shape);
    } else {
        desc.shape = ShapeDesc::Compound(std::move(children));
    }
    return desc;
}

}  // namespace engine
