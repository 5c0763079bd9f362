#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;
class World;

// A named object in a scene tree: tag, layer, active flag, transform, children and an ordered list
// of components. Nodes are made by `Scene::CreateNode` or `Node::CreateChild` and freed by the
// world at the end of the frame in which they are destroyed.
class Node : public Object {
public:
    ~Node() override;

    // ---- Identity ------------------------------------------------------------------
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    std::string Path() const;  // the names from the scene root down to this node: "Game/UI/Money"
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }  // [0, 31]
    void SetLayer(int layer);

    // ---- Activation ----------------------------------------------------------------
    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActiveInTree() const { return _activeInTree; }  // itself and every ancestor active
    void SetActive(bool active);
    bool IsDestroyQueued() const { return _destroyQueued; }

    // ---- Tree ----------------------------------------------------------------------
    Node* Parent() const { return _parent; }
    Scene& GetScene() const { return *_scene; }
    World& GetWorld() const;
    Node& CreateChild(std::string name);
    std::size_t ChildCount() const { return _children.size(); }
    Node& ChildAt(std::size_t index) const { return *_children[index]; }
    Node* FindChild(std::string_view name) const;  // a direct child by name
    Node* Find(std::string_view path) const;       // "a/b/c" down from here
    // Moves this node under `parent` (nullptr: a root of `parent`'s scene or of its own). The world
    // placement is kept when `keepWorld`, otherwise the local one.
    void SetParent(Node* parent, bool keepWorld = true);
    bool IsDescendantOf(const Node& ancestor) const;
    int SiblingIndex() const;
    // Moves this node behind all its siblings: among UI it is then drawn last and hit first.
    void SetAsLastSibling();

    // ---- Transform -----------------------------------------------------------------
    const glm::vec3& LocalPosition() const { return _localPosition; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& position) { _localPosition = position; }
    void SetLocalRotation(const glm::quat& rotation) { _localRotation = glm::normalize(rotation); }
    void SetLocalScale(const glm::vec3& scale) { _localScale = scale; }
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& position);
    void SetRotation(const glm::quat& rotation);
    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& up = {0.f, 1.f, 0.f});

    // ---- Components ----------------------------------------------------------------
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    void RemoveComponent(Component& component);  // deferred like every destruction
    std::size_t ComponentCount() const { return _components.size(); }
    Component& ComponentAt(std::size_t index) const { return *_components[index]; }

    template <class T>
    T* GetComponent() const;  // the first on this node, or null
    template <class T>
    void GetComponents(std::vector<T*>& out) const;  // appends those on this node
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;  // this node first, then depth-first
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;  // this node first, then upwards

private:
    friend class Scene;
    friend class World;
    Node(Scene& scene, Node* parent, std::string name);

    void AttachComponent(std::unique_ptr<Component> component, LogicComponent* logic, unsigned phases,
                         int executionOrder);
    void RefreshActiveInTree();
    void Detach(std::unique_ptr<Node>& holder);

    template <class T>
    static T* As(Component* component) {
        if constexpr (std::is_polymorphic_v<T>) {
            return dynamic_cast<T*>(component);
        } else {
            return nullptr;
        }
    }

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInTree = false;
    bool _destroyQueued = false;
    Scene* _scene;
    Node* _parent;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    glm::vec3 _localPosition{0.f};
    glm::quat _localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 _localScale{1.f};
};

// ---- Template definitions ----------------------------------------------------------

template <class T, class... Args>
T& Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& component = *owned;
    if constexpr (std::is_base_of_v<LogicComponent, T>) {
        AttachComponent(std::move(owned), &component, PhasesOf<T>(), T::kExecutionOrder);
    } else {
        AttachComponent(std::move(owned), nullptr, kPhaseNone, 0);
    }
    return component;
}

template <class T>
T* Node::GetComponent() const {
    for (const auto& component : _components) {
        if (T* found = As<T>(component.get())) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
void Node::GetComponents(std::vector<T*>& out) const {
    for (const auto& component : _components) {
        if (T* found = As<T>(component.get())) {
            out.push_back(found);
        }
    }
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInTree) {
        return nullptr;
    }
    if (T* found = GetComponent<T>()) {
        return found;
    }
    for (const auto& child : _children) {
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
void Node::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInTree) {
        return;
    }
    GetComponents<T>(out);
    for (const auto& child : _children) {
        child->GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <class T>
T* Node::GetComponentInParent(bool includeInactive) const {
    for (const Node* node = this; node; node = node->_parent) {
        if (includeInactive || node->_activeInTree) {
            if (T* found = node->GetComponent<T>()) {
                return found;
            }
        }
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _node->GetComponent<T>();
}

}  // namespace engine
