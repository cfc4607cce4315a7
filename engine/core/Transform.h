#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Position, rotation and scale relative to the parent, and the ordered
// children. Every scene object has exactly one, created with it.
class Transform : public Component {
public:
    Transform() = default;

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    Transform* parent() const { return parent_; }
    // Re-parenting moves the object (and its children) into the parent's
    // scene. With worldPositionStays the world pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const { return children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    // True for an interface rectangle: the layout asks it of every child
    // every frame, cheaper than a dynamic_cast.
    bool isRectTransform() const { return isRectTransform_; }
    // A direct child by name, or a '/'-separated path of names below this one.
    Transform* Find(std::string_view path) const;
    // The first object named `name` at or below this one, depth first: an
    // imported model's markers, sockets and bones sit at any depth.
    Transform* FindInHierarchy(std::string_view name) const;
    bool IsChildOf(const Transform* ancestor) const;

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 lossyScale() const;

    // Euler angles in degrees, applied Z, then X, then Y (the usual game
    // engine convention, so (0, 180, 0) turns an object around its up axis).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

    // Turns the forward axis towards a world point, keeping `worldUp` up.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    static glm::quat EulerToQuat(const glm::vec3& degrees);
    static glm::vec3 QuatToEuler(const glm::quat& q);

protected:
    bool isRectTransform_ = false;

private:
    friend class World;
    friend struct Lifecycle;
    friend class GameObject;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
