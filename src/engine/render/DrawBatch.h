#pragma once

#include <compare>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Material.h"

namespace engine {

class GpuMesh;

// What one drawn copy of a mesh needs beyond its batch, laid out as the vertex shader reads it.
struct InstanceData {
    glm::mat4 model{1.f};
    glm::vec4 color{1.f};     ///< "_Color"
    glm::vec4 colorDim{1.f};  ///< "_ColorDim", or the main colour in ambient light
    glm::vec4 params{0.f};    ///< x: "_Arc2" degrees, y: 1 when it receives shadows, z: "_Solid"
};

// Everything that must be the same for copies to share one instanced draw.
struct BatchKey {
    const GpuMesh* mesh = nullptr;
    ShaderKind shader = ShaderKind::Lit;
    unsigned texture = 0;  ///< the GL texture: its id, not its path, so that a key costs no copy of a name
    bool transparent = false;
    bool castShadows = true;
    bool twoSided = false;  ///< seen from behind too: flat sprites

    friend auto operator<=>(const BatchKey&, const BatchKey&) = default;
};

struct DrawBatch {
    BatchKey key;
    std::vector<InstanceData> instances;
    float farthest = 0.f;  ///< m from the camera to the farthest copy, for drawing see-through ones last
    std::size_t firstAdded = 0;  ///< the place of its first copy among the frame's, for a steady order
};

// The frame's draws grouped by batch key: opaque batches first, then see-through ones far to near,
// each group otherwise in the order its first copy was added. Where two surfaces lie at one depth the
// later batch wins, so the order must come from the frame itself: a frame looks the same whatever
// frames were drawn before it. Batches outlive the frame, so a scene that keeps its look from frame to
// frame fills the same instance lists again and costs no heap allocation.
class RenderQueue {
public:
    void Clear();  // empties every batch, keeping its storage
    void Add(const BatchKey& key, const InstanceData& instance, float distance);
    void Sort();  // drops the batches this frame left empty, then orders the rest
    const std::vector<DrawBatch>& Batches() const { return _batches; }
    std::size_t InstanceCount() const;

private:
    std::vector<DrawBatch> _batches;
    std::size_t _added = 0;  // copies added this frame
};

}  // namespace engine
