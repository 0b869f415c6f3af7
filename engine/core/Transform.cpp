/*
 * Combines local position, rotation and scale up the parent chain into world values. A change to
 * any of them, or to the parent, stamps the whole subtree with a number from one shared counter,
 * and the two matrix getters rebuild only when that number differs from the one they last cached
 * at. World-space setters first convert their input through the parent, then go through the local
 * setters.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Starts level with a new Transform's version_ of 1, so the first Touch hands out 2. The cached
// versions start at 0, so the first matrix read always builds.
unsigned long long nextVersion = 1;
}

// Down the whole subtree now, so reading a version (every renderer and body, every frame) never
// has to climb the parents.
void Transform::Touch() { StampSubtree(++nextVersion); }

void Transform::StampSubtree(unsigned long long version) {
    version_ = version;
    for (Transform* child : children_) child->StampSubtree(version);
}

void Transform::SetLocalPosition(const Vec3& p) { localPosition_ = p; Touch(); }
// Normalized because rotations are multiplied and inverted all along the chain, where a length
// other than 1 would add up.
void Transform::SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); Touch(); }
void Transform::SetLocalScale(const Vec3& s) { localScale_ = s; Touch(); }

Mat4 Transform::LocalToWorldMatrix() const {
    // Versions only grow, so a change anywhere above makes Version() differ from the cached one.
    const unsigned long long version = Version();
    if (version != worldVersion_) {
        // Applied right to left: scale, then rotation, then translation.
        Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1), localScale_);
        world_ = parent_ ? parent_->LocalToWorldMatrix() * local : local;
        worldVersion_ = version;
    }
    return world_;
}

Mat4 Transform::WorldToLocalMatrix() const {
    const unsigned long long version = Version();
    if (version != worldToLocalVersion_) {
        worldToLocal_ = glm::inverse(LocalToWorldMatrix());
        worldToLocalVersion_ = version;
    }
    return worldToLocal_;
}

// The local position is already in the parent's space, so it goes through the parent's matrix, not
// this one's.
Vec3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

// World is parent times local, so local is the parent's inverse times world: a parent turned 90
// degrees about y and a wanted 120 leave 30.
void Transform::SetRotation(const Quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    if (!parent_) {
        SetLocalPositionAndRotation(p, q);
        return;
    }
    SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), glm::inverse(parent_->Rotation()) * q);
}

void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    // One change for both, so the subtree is stamped once.
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    Touch();
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float deg) {
    Quat turn = glm::angleAxis(deg * Math::Deg2Rad, glm::normalize(axis));
    // The offset from the point is turned, then added back: with point (1,0,0), position (2,0,0)
    // and 90 degrees about z, the object lands at (1,1,0).
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    Vec3 dir = target - Position();
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    Vec3 u = std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f ? Vec3(0, 0, 1) : up;
    // quatLookAt looks down -z; our forward is +z.
    SetRotation(glm::quatLookAt(-dir, u));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // A parent from its own subtree would close a loop, and the climbs in Root and IsChildOf would
    // never end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    // World values must be read before the links change, since they are worked out through the old
    // parent.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1);
        SetLocalScale(worldScale / ps);
    }
    // Needed when the local values were kept: they are the same, but the world matrix under the
    // new parent is not.
    Touch();
    gameObject->OnParentChanged();
}

Transform* Transform::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        // Siblings may share a name, so when the rest of the path is missing under one match, the
        // search goes on to the next.
        if (c->gameObject->name != head) continue;
        if (slash == std::string::npos) return c;
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Counts the transform itself as its own child; a null `other` gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

}  // namespace engine
