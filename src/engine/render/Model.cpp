/*
 * Turns a model asset into child nodes and mesh renderers under the component's own node. Setters
 * just store their value until OnCreate has run; after that each one rebuilds at once. Build loads
 * the asset, reports bad recolours, then finds or creates the nodes and gives each renderer a mesh
 * name. No geometry is made here: the name carries the model, node and recolour needed to bake it.
 */
#include "engine/render/Model.h"

#include "engine/content/AssetLoader.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelBaker.h"

namespace engine {

void Model::Describe(TypeInfo<Model>& t) {
    t.Field("_model", &Model::_model).Field("_recolor", &Model::_recolor);
}

void Model::SetModel(std::string resourcePath) {
    _model = std::move(resourcePath);
    if (_created) {
        Build();
    }
}

void Model::SetRecolor(std::vector<ModelRecolor> recolor) {
    _recolor = std::move(recolor);
    if (_created) {
        Build();
    }
}

void Model::OnCreate() {
    _created = true;
    Build();
}

void Model::Build() {
    if (_model.empty()) {
        return;  // added by code, its model not set yet
    }
    auto loaded = LoadAsset<ModelData>(_model);
    if (!loaded) {
        LogError("Model on " + GetNode().Path() + ": _model: " + loaded.Error().ToString());
        return;
    }
    const ModelData& model = *loaded.Value();
    // This only logs; the build goes on with the recolour list unchanged.
    CheckRecolor(model);
    std::vector<Node*> built(model.Nodes().size(), nullptr);
    // Starts at kRoot, which stands for this component's own node and has no slot in `built`.
    for (int node = ModelData::kRoot; node < static_cast<int>(model.Nodes().size()); ++node) {
        Node& target = NodeFor(model, node, built);
        // A node without parts is still created, since it may be the parent of others, but it gets
        // no renderer here.
        if (!model.HasParts(node)) {
            continue;
        }
        auto* renderer = target.GetComponent<MeshRenderer>();
        if (!renderer) {
            renderer = &target.AddComponent<MeshRenderer>();
        }
        const std::string_view name =
            node == ModelData::kRoot ? std::string_view{}
                                     : std::string_view{model.Nodes()[static_cast<std::size_t>(node)].name};
        // Equal model, node and recolour give an equal name, which is what lets instances share
        // one mesh.
        renderer->SetMesh(ModelMeshName(_model, name, _recolor));
    }
}

// The node's parent first, so that nodes may be listed in any order.
Node& Model::NodeFor(const ModelData& model, int node, std::vector<Node*>& built) {
    if (node == ModelData::kRoot) {
        return GetNode();
    }
    // The reference stays valid through the recursive call because `built` has its full size from
    // the start.
    Node*& slot = built[static_cast<std::size_t>(node)];
    if (slot) {
        return *slot;
    }
    const int parent = model.ParentOf(node);
    Node& under = NodeFor(model, parent, built);
    const ModelNode& described = model.Nodes()[static_cast<std::size_t>(node)];
    // A child already there keeps its own position; the model's position is applied just to nodes
    // created here.
    slot = under.FindChild(described.name);
    if (!slot) {
        slot = &under.CreateChild(described.name);
        // Positions and pivots share the model's space, so the parent's pivot is taken off: a node
        // at height 1.5 under a pivot at 1.0 gets local height 0.5.
        slot->SetLocalPosition(described.position - model.Pivot(parent));
    }
    return *slot;
}

void Model::CheckRecolor(const ModelData& model) const {
    for (std::size_t i = 0; i < _recolor.size(); ++i) {
        // Both names are checked, so a swap with two unknown colours logs two errors.
        for (const std::string* name : {&_recolor[i].from, &_recolor[i].to}) {
            if (!model.GetPalette()->Find(*name)) {
                LogError("Model on " + GetNode().Path() + ": _recolor/" + std::to_string(i) +
                         ": the colour \"" + *name + "\" is not in the palette " + model.PalettePath() +
                         "; that swap is left out");
            }
        }
    }
}

}  // namespace engine
