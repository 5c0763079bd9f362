#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentResult.h"
#include "engine/render/MeshData.h"
#include "engine/render/ModelData.h"

namespace engine {

// ---- Baking ---------------------------------------------------------------------------------
// The mesh of one node of a model (ModelData::kRoot for the model's own root): its parts placed in
// model space, then moved so that the node's pivot is the origin, with the parts' palette colours (after
// `recolor`) as vertex colours, (red, green, blue, emissive). Flat parts get a normal per triangle.
MeshData BakeModelNode(const ModelData& model, int node, const std::vector<ModelRecolor>& recolor);

// ---- Mesh names -----------------------------------------------------------------------------
// A MeshRenderer names a baked model node by "<model path>#<node>" ("Models/Bat#WingL", "Models/Bat#" for
// the root), followed by "|<from>><to>" for each recolour: the renderer bakes each such name once and
// every renderer naming it shares that mesh.
struct ModelMeshRequest {
    std::string model;
    std::string node;
    std::vector<ModelRecolor> recolor;
};

std::string ModelMeshName(std::string_view model, std::string_view node,
                          const std::vector<ModelRecolor>& recolor);
bool IsModelMeshName(std::string_view name);
ModelMeshRequest ParseModelMeshName(std::string_view name);  // of a name IsModelMeshName accepts

// The mesh a model mesh name names, loading the model on first use; an error names the model and node.
ContentResult<MeshData> BakeModelMesh(std::string_view name);

}  // namespace engine
