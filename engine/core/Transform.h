// Position, rotation and scale of a GameObject relative to its parent, and the hierarchy itself.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject(owner) {}
    GameObject* const gameObject;

    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    Vec3 LocalEulerAngles() const { return Math::EulerAngles(localRotation_); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(Math::Euler(deg)); }

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 EulerAngles() const { return Math::EulerAngles(Rotation()); }
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& deg) { SetRotation(Math::Euler(deg)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

    void Translate(const Vec3& delta) { SetPosition(Position() + delta); }
    /// Turns by Euler angles in degrees about the object's own axes.
    void Rotate(const Vec3& deg) { SetLocalRotation(localRotation_ * Math::Euler(deg)); }
    /// Turns about a world axis through a world point.
    void RotateAround(const Vec3& point, const Vec3& axis, float deg);
    void LookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

    Mat4 LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const { return Vec3(LocalToWorldMatrix() * Vec4(local, 1)); }
    Vec3 InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocalMatrix() * Vec4(world, 1)); }
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }

    Transform* Parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the object keeps its place in the world.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(index); }
    const std::vector<Transform*>& Children() const { return children_; }
    /// A direct child by name, or a path "a/b/c" of them; nullptr when absent.
    Transform* Find(const std::string& path) const;
    Transform* Root();
    bool IsChildOf(const Transform* other) const;

    /// Bumped on every change here or above: caches (physics, renderer) compare it.
    unsigned long long Version() const { return version_; }

private:
    friend class Scene;
    void Touch();
    void StampSubtree(unsigned long long version);
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    unsigned long long version_ = 1;
    // The last local-to-world matrix and the Version() it was made at.
    mutable Mat4 world_{1};
    mutable unsigned long long worldVersion_ = 0;
    // Its inverse, kept the same way: bodies written back under a parent go through it each step.
    mutable Mat4 worldToLocal_{1};
    mutable unsigned long long worldToLocalVersion_ = 0;
};

}  // namespace engine
