// Base of the colliders: the solid or trigger shape of an object. A collider belongs to the nearest
// Rigidbody on its object or above it; without one it is static (the world never moves it, but
// it follows its transform when that is moved). Several colliders of one body form a compound.
//
// Contacts are reported to the components of the body's object: the Rigidbody's object, or the
// collider's own object when it is static.
//
// A collider's place on its body is read when the body is built (whenever a collider of it is
// enabled, disabled or changed); moving a child collider later does not move its shape.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ShapeDesc.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    /// A trigger reports what enters it and pushes nothing.
    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);
    /// m, in the object's own frame (scaled with it).
    Vec3 center() const { return center_; }
    void SetCenter(const Vec3& center);
    /// 0..1; a touching pair uses the product of both values. A body uses its first collider's.
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }  ///< 0 = no bounce, 1 = elastic
    void SetBounciness(float bounciness);
    /// Off for a part of a body that lies inside the outline of its other parts (a truck bed's
    /// walls above its chassis): it is never tested against triangle meshes or heightfields, the
    /// ground, which the outer parts always meet first. That test costs every step; other bodies
    /// (a load in the bed) still meet the part. A body of one collider always meets the ground.
    bool meetsGround() const { return meetsGround_; }
    void SetMeetsGround(bool meets);

    /// The body this collider is part of; null while it is static or not in the world yet.
    Rigidbody* attachedRigidbody() const;

    /// The shape in the object's own frame, for an object whose world scale is `scale`.
    virtual ShapeDesc::Child Describe(const Vec3& scale) const = 0;
    /// Meshes and heightfields: static ground only.
    virtual bool IsConcave() const { return false; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// The shape changed: the body is rebuilt before the next fixed step.
    void Changed();

private:
    bool trigger_ = false;
    Vec3 center_{0};
    float friction_ = 0.6f;
    float bounciness_ = 0;
    bool meetsGround_ = true;
};

}  // namespace engine
