/*
 * Builds new node trees in a scene, either from a cached template or from a live subtree. Both
 * paths first refuse bad input, then let a TreeCopier add all nodes and components and copy their
 * fields while an ActivationHold is open, and inject the finished tree once the hold has closed.
 * They differ mainly in how components are listed: a prototype lists its own, a live node is
 * inspected directly.
 */
#include "engine/content/Instantiate.h"

#include <optional>

#include "engine/content/TemplateCache.h"
#include "engine/content/TreeCopier.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/di/Injector.h"

namespace engine {

namespace {

struct Placement {
    glm::vec3 position;
    glm::quat rotation;
};

ContentResult<Node*> InstantiatePath(std::string_view resourcePath, Scene& scene, Node* parent,
                                     const std::optional<Placement>& placement) {
    // Checked before the template is fetched, so a wrong parent costs no file read and leaves no
    // partial tree.
    if (parent && &parent->GetScene() != &scene) {
        return ContentError{std::string(resourcePath), "",
                            "expected a parent in scene '" + scene.Name() + "', but '" + parent->Name() +
                                "' is in scene '" + parent->GetScene().Name() + "'"};
    }
    auto prototype = scene.GetWorld().Service<TemplateCache>().Get(resourcePath);
    if (!prototype) {
        return prototype.Error();
    }
    const Prototype& source = *prototype.Value();
    Node* root = nullptr;
    {
        // The inner block sets the lifetime of the hold: the tree is complete and placed before
        // the hold ends, so no callback sees a half-built copy.
        World::ActivationHold hold(scene.GetWorld());
        TreeCopier copier([&source](const Node& node, std::vector<SourceComponent>& out) {
            source.ListComponents(node, out);
        });
        root = &copier.AddTree(source.Nodes().RootAt(0), scene, parent);
        // Fields come after the whole tree because a reference may point to a node or component
        // that is added later.
        copier.CopyFields();
        if (placement) {
            root->SetPosition(placement->position);
            root->SetRotation(placement->rotation);
        }
    }
    InjectTree(*root);
    return root;
}

void ListLiveComponents(const Node& node, std::vector<SourceComponent>& out) {
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        const Component& component = node.ComponentAt(i);
        const auto* logic = dynamic_cast<const LogicComponent*>(&component);
        // Only a LogicComponent can be disabled, so any other component counts as enabled.
        out.push_back({&component, FindComponentType(component), !logic || logic->IsEnabled()});
    }
}

// The first component below `root` whose type is not registered, or null.
const Component* FindUnregistered(const Node& root) {
    for (std::size_t i = 0; i < root.ComponentCount(); ++i) {
        if (!FindComponentType(root.ComponentAt(i))) {
            return &root.ComponentAt(i);
        }
    }
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        if (const Component* found = FindUnregistered(root.ChildAt(i))) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

ContentResult<Node*> Instantiate(const TemplateRef& ref, Scene& scene, Node* parent) {
    if (!ref) {
        return ContentError{"template reference", "", "expected a template, got an empty reference"};
    }
    return InstantiatePath(ref.Path(), scene, parent, std::nullopt);
}

ContentResult<Node*> Instantiate(const TemplateRef& ref, Scene& scene, Node* parent,
                                 const glm::vec3& position, const glm::quat& rotation) {
    if (!ref) {
        return ContentError{"template reference", "", "expected a template, got an empty reference"};
    }
    return InstantiatePath(ref.Path(), scene, parent, Placement{position, rotation});
}

ContentResult<Node*> Instantiate(std::string_view resourcePath, Scene& scene, Node* parent) {
    return InstantiatePath(resourcePath, scene, parent, std::nullopt);
}

ContentResult<Node*> Instantiate(std::string_view resourcePath, Scene& scene, Node* parent,
                                 const glm::vec3& position, const glm::quat& rotation) {
    return InstantiatePath(resourcePath, scene, parent, Placement{position, rotation});
}

ContentResult<Node*> Clone(const Node& source, Node* parent) {
    // Checked up front, since ListLiveComponents passes on whatever FindComponentType gives, and
    // null has no type to copy through.
    if (const Component* unregistered = FindUnregistered(source)) {
        return ContentError{"clone of '" + source.Name() + "'", "",
                            "expected registered component types, but " + unregistered->TypeName() + " on '" +
                                unregistered->GetNode().Name() + "' is not"};
    }
    Scene& scene = parent ? parent->GetScene() : source.GetScene();
    // A copy made inside its own source would be walked as it grows, so it is built beside it first.
    const bool inside = parent && (parent == &source || parent->IsDescendantOf(source));
    Node* root = nullptr;
    {
        World::ActivationHold hold(scene.GetWorld());
        TreeCopier copier(&ListLiveComponents);
        // Take A with a child B, cloned under B: attached at once, the copy would become part of
        // the subtree still being walked. It starts as a scene root instead and moves under B
        // after the fields are copied, still within the hold.
        root = &copier.AddTree(source, scene, inside ? nullptr : parent);
        copier.CopyFields();
        if (inside) {
            root->SetParent(parent, false);
        }
    }
    InjectTree(*root);
    return root;
}

}  // namespace engine
