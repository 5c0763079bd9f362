#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/MeshData.h"

namespace engine {

struct ModelPart;

// The surface of one model part in its own space, before the part's placement: the unit shape (a Box
// already at its scaled size, so that its bevel is in metres), closed, wound as MeshData says, with the
// curved surface's normals. Triangles of no area are left out.
MeshData MakeModelShape(const ModelPart& part);

// What keeps a lathe profile or an extrusion outline from making a closed surface, or empty.
std::string LatheProfileProblem(const std::vector<glm::vec2>& profile);
std::string OutlineProblem(const std::vector<glm::vec2>& outline);

// Triangles covering a simple polygon, three corner indices each, counter-clockwise like the polygon
// once it is turned counter-clockwise; false when the outline crosses itself.
bool TriangulateOutline(const std::vector<glm::vec2>& outline, std::vector<std::uint32_t>& triangles);

}  // namespace engine
