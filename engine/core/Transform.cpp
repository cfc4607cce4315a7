/*
 * Keeps the parent and child links of scene objects and converts between local and world space.
 * Only local position, rotation and scale are stored; world values are worked out on each call by
 * walking up the parents, so nothing needs updating when a parent moves, but the cost grows with
 * depth. The world setters go the other way, through the parent's inverse. SetParent changes both
 * sides of a link together and then tells World.
 */
#define GLM_ENABLE_EXPERIMENTAL
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // IsChildOf counts a transform as its own child and looks through all ancestors, so no cycle
    // can form here; one would make every walk up the parents endless.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    // Read before the link changes, since all three depend on the current parents.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();

    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        // The object follows its new parent's scene; when detached it stays in the scene it was
        // in.
        World::MoveToScene(gameObject(), parent_->gameObject()->scene());
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Dividing by the size and multiplying by the sign keeps mirrored parents right: world
        // scale 6 under parent scale -2 gives 6 / 2 * -1 = -3. A parent scale of 0 gives 0 instead
        // of infinity, as its sign is 0.
        localScale = worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-12f)) *
                     glm::sign(parentScale);
    }
    World::OnParentChanged(gameObject());
}

Transform* Transform::FindInHierarchy(std::string_view name) const {
    if (gameObject()->name() == name) return const_cast<Transform*>(this);
    for (Transform* child : children_)
        if (Transform* found = child->FindInHierarchy(name)) return found;
    return nullptr;
}

// Follows names down from this transform's children: `a/b` takes the first child `a`, then its
// first child `b`. It does not go back to try a second `a`. An empty path returns this transform,
// and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_)
            if (child->gameObject()->name() == name) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // The index counts places with this transform taken out: moving A to 1 in A, B, C gives B, A,
    // C. The clamp uses the shortened list, so any larger index means last.
    std::erase(siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

glm::mat4 Transform::localMatrix() const {
    // Translation * rotation * scale, written out: the rotation's columns
    // scaled, the position as the last column. The same numbers as the three
    // matrix products, without them (world positions walk this up the
    // hierarchy many times a frame).
    glm::mat4 m = glm::mat4_cast(localRotation);
    m[0] *= localScale.x;
    m[1] *= localScale.y;
    m[2] *= localScale.z;
    m[3] = glm::vec4(localPosition, 1.0f);
    return m;
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = localMatrix();
    // The nearest parent is applied first, so the result is root * ... * parent * local.
    for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

glm::vec3 Transform::position() const {
    // An object's own rotation and scale do not move its origin, so the parent's matrix is enough.
    return parent_ ? glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition, 1.0f))
                   : localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition =
        parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const {
    glm::quat q = localRotation;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation * q;
    return q;
}

void Transform::SetRotation(const glm::quat& world) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

// A product per axis that ignores rotation, so it is only approximate for a rotated child of an
// unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale;
    return s;
}

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // The matrix is Y * X * Z: a vector turns about z first, then x, then y.
    return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // fmod keeps the sign, so -90 stays -90 and becomes 270 below. Rounding noise such as
        // -0.0001 would come out as 359.9999, which the last step turns into 0.
        degrees[i] = std::fmod(degrees[i], 360.0f);
        if (degrees[i] < 0) degrees[i] += 360.0f;
        if (degrees[i] > 359.9995f) degrees[i] = 0.0f;
    }
    return degrees;
}

glm::vec3 Transform::localEulerAngles() const {
    return QuatToEuler(localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    localRotation = EulerToQuat(d);
}
glm::vec3 Transform::eulerAngles() const {
    return QuatToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& d) {
    SetRotation(EulerToQuat(d));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    // A target within about 1e-6 units gives no usable direction to normalize, so the rotation
    // stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    const glm::vec3 to = glm::normalize(dir);
    // Looking straight along `worldUp` leaves no side to keep up: turn the
    // shortest way from the current forward instead of building a broken
    // rotation from a zero-length right axis.
    if (glm::length(glm::cross(worldUp, to)) < 1e-6f) {
        // The extra turn is in world space, so it multiplies the current rotation from the left.
        SetRotation(glm::normalize(glm::rotation(forward(), to) * rotation()));
        return;
    }
    // quatLookAtLH points +Z at the target, the forward axis of our objects.
    SetRotation(glm::quatLookAtLH(to, worldUp));
}

}  // namespace engine
