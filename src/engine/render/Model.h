#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/ModelData.h"

namespace engine {

class Node;

// Shows a model asset ("Models/Vampire") at its node. The parts of the model's root are drawn by a
// MeshRenderer on this node; each node of the model becomes a child node of the same name (nested as in
// the model, at its pivot) with a MeshRenderer for its own parts, so transform and colour tracks reach
// them by path ("Model/Cape" when this component sits on the node "Model").
//
// Building is idempotent: nodes and renderers already there under those names (from a clone of a built
// copy, or written in content to hang things on) are used as they are, never doubled. Every instance of
// one model and recolour shares one baked mesh per node, so a herd is one instanced draw per node.
class Model : public LogicComponent {
public:
    const std::string& ModelPath() const { return _model; }
    void SetModel(std::string resourcePath);  // builds the new model's nodes when created already
    const std::vector<ModelRecolor>& Recolor() const { return _recolor; }
    void SetRecolor(std::vector<ModelRecolor> recolor);  // redraws this instance with the swapped colours

    void OnCreate() override;
    // Makes what is missing of the model's nodes and renderers and points the renderers at the baked
    // meshes. Safe to call again; an unknown model or colour is an error in the log naming this node. Without
    // a model (one added by code, before SetModel) it does nothing.
    void Build();

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<Model>& t);
    Node& NodeFor(const ModelData& model, int node, std::vector<Node*>& built);
    void CheckRecolor(const ModelData& model) const;

    std::string _model;
    std::vector<ModelRecolor> _recolor;
    bool _created = false;  // from then on a new model or recolour is built at once
};

}  // namespace engine
