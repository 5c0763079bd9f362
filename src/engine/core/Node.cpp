/*
 * Keeps a tree in which each parent, or the scene for roots, owns its children, and derives world
 * placement from local values by walking up the parents at each call. No world transform is
 * cached, so a moved parent shows at once in its descendants, at a cost that grows with depth. The
 * in-tree active flag is stored instead, so a change of active flag or parent must refresh the
 * subtree first and then tell the world.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// A zero parent scale cannot be divided out, so that axis becomes 0 instead of infinity.
glm::vec3 SafeDivide(const glm::vec3& a, const glm::vec3& b) {
    auto part = [](float x, float y) { return y == 0.f ? 0.f : x / y; };
    return {part(a.x, b.x), part(a.y, b.y), part(a.z, b.z)};
}
}  // namespace

Node::Node(Scene& scene, Node* parent, std::string name)
    : _name(std::move(name)), _scene(&scene), _parent(parent) {}

Node::~Node() {
    // Components go first, while the child nodes and this node's own fields still exist.
    _components.clear();
    _children.clear();
}

World& Node::GetWorld() const {
    return _scene->GetWorld();
}

void Node::SetLayer(int layer) {
    _layer = std::clamp(layer, 0, 31);
}

void Node::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    RefreshActiveInTree();
    GetWorld().RefreshActivation(*this);
}

void Node::RefreshActiveInTree() {
    // Reads the parent's stored flag, so a parent must be refreshed before its children; an
    // inactive parent overrides _activeSelf.
    _activeInTree = _activeSelf && (!_parent || _parent->_activeInTree);
    for (const auto& child : _children) {
        child->RefreshActiveInTree();
    }
}

Node& Node::CreateChild(std::string name) {
    _children.push_back(std::unique_ptr<Node>(new Node(*_scene, this, std::move(name))));
    Node& child = *_children.back();
    // The flag starts false, so without this a new child of an active node would count as
    // inactive.
    child.RefreshActiveInTree();
    return child;
}

std::string Node::Path() const {
    return _parent ? _parent->Path() + "/" + _name : _name;
}

Node* Node::FindChild(std::string_view name) const {
    for (const auto& child : _children) {
        if (child->_name == name) {
            return child.get();
        }
    }
    return nullptr;
}

Node* Node::Find(std::string_view path) const {
    const Node* node = this;
    while (node && !path.empty()) {
        // For "a/b" the first pass looks up "a" and leaves "b"; the second leaves an empty path
        // and ends. A path that is empty from the start yields this node, and a missing name
        // yields null.
        const std::size_t slash = path.find('/');
        node = node->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Node*>(node);
}

bool Node::IsDescendantOf(const Node& ancestor) const {
    for (const Node* node = _parent; node; node = node->_parent) {
        if (node == &ancestor) {
            return true;
        }
    }
    return false;
}

int Node::SiblingIndex() const {
    const auto& siblings = _parent ? _parent->_children : _scene->_roots;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Node::SetAsLastSibling() {
    auto& siblings = _parent ? _parent->_children : _scene->_roots;
    const auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& n) { return n.get() == this; });
    if (it != siblings.end()) {
        std::rotate(it, it + 1, siblings.end());
    }
}

// Hands ownership to the holder. Call it while _parent still names the old parent and the node is
// in that sibling list.
void Node::Detach(std::unique_ptr<Node>& holder) {
    auto& siblings = _parent ? _parent->_children : _scene->_roots;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& n) { return n.get() == this; });
    holder = std::move(*it);
    siblings.erase(it);
}

void Node::SetParent(Node* parent, bool keepWorld) {
    if (parent == _parent) {
        return;
    }
    // Without this check the subtree would own itself and drop out of the scene.
    if (parent && (parent == this || parent->IsDescendantOf(*this))) {
        LogError("Node '" + _name + "' cannot become a child of itself or of its own descendant");
        return;
    }
    // World values depend on the parent chain, so they are read before _parent changes.
    const glm::vec3 position = Position();
    const glm::quat rotation = Rotation();
    const glm::vec3 scale = LossyScale();

    std::unique_ptr<Node> self;
    Detach(self);
    Scene& scene = parent ? *parent->_scene : *_scene;
    _parent = parent;
    (parent ? parent->_children : scene._roots).push_back(std::move(self));
    // Moving within its own scene, as stacked items do all the time, has no scene to hand down.
    std::vector<Node*> stack;
    // Nodes below hold their own scene pointers, so a move between scenes rewrites the whole
    // subtree.
    if (&scene != _scene) {
        stack.push_back(this);
    }
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        node->_scene = &scene;
        for (const auto& child : node->_children) {
            stack.push_back(child.get());
        }
    }
    if (keepWorld) {
        // _parent is already the new one here, so the setters turn the world values into its local
        // space.
        SetPosition(position);
        SetRotation(rotation);
        // World scale 2 under a parent of scale 4 gives local 0.5.
        _localScale = parent ? SafeDivide(scale, parent->LossyScale()) : scale;
    }
    RefreshActiveInTree();
    GetWorld().RefreshActivation(*this);
}

glm::vec3 Node::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

glm::quat Node::Rotation() const {
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

glm::vec3 Node::LossyScale() const {
    // A per-axis product that ignores rotation, so it is only approximate when a rotated node sits
    // under a non-uniformly scaled parent.
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

void Node::SetPosition(const glm::vec3& position) {
    _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
}

void Node::SetRotation(const glm::quat& rotation) {
    _localRotation = glm::normalize(_parent ? glm::inverse(_parent->Rotation()) * rotation : rotation);
}

glm::vec3 Node::Forward() const {
    return Rotation() * kForward;
}
glm::vec3 Node::Right() const {
    return Rotation() * kRight;
}
glm::vec3 Node::Up() const {
    return Rotation() * kUp;
}

glm::mat4 Node::LocalToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.f), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1.f), _localScale);
    return _parent ? _parent->LocalToWorld() * local : local;
}

glm::mat4 Node::WorldToLocal() const {
    // Needs a non-zero scale on every axis up to the root, or the matrix has no inverse.
    return glm::inverse(LocalToWorld());
}

glm::vec3 Node::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.f));
}

glm::vec3 Node::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.f));
}

glm::vec3 Node::TransformDirection(const glm::vec3& local) const {
    return Rotation() * local;
}

void Node::LookAt(const glm::vec3& worldTarget, const glm::vec3& up) {
    // A target at the node's own position gives a zero forward and so the identity rotation.
    SetRotation(LookRotation(worldTarget - Position(), up));
}

void Node::AttachComponent(std::unique_ptr<Component> component, LogicComponent* logic, unsigned phases,
                           int executionOrder) {
    component->_node = this;
    _components.push_back(std::move(component));
    if (logic) {
        // Phases and order are filled in before the world gets the component, and activation
        // follows registration.
        logic->_phases = phases;
        logic->_executionOrder = executionOrder;
        GetWorld().RegisterComponent(*logic);
        GetWorld().RefreshActivation(*logic);
    }
}

void Node::RemoveComponent(Component& component) {
    GetWorld().Destroy(component);
}

}  // namespace engine
