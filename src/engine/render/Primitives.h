#pragma once

#include <string_view>

#include "engine/render/MeshData.h"

namespace engine {

// The built-in shapes, centred on the origin, one unit across:
//   Box       1 x 1 x 1
//   Sphere    1 across
//   Capsule   1 across, 2 tall (two half spheres on a 1 m cylinder), standing on y
//   Cylinder  1 across, 2 tall
//   Cone      1 across at the base, 1 tall, tip up
//   Plane     1 x 1 on x and z, facing up
//   Quad      1 x 1 on x and y, facing -z (towards a camera looking along +z): sprites, rings
MeshData MakeBox();
MeshData MakeSphere();
MeshData MakeCapsule();
MeshData MakeCylinder();
MeshData MakeCone();
MeshData MakePlane();
MeshData MakeQuad();

// The built-in shape of that name ("Box" ... "Quad"), or null for any other name.
const MeshData* FindBuiltinMesh(std::string_view name);

}  // namespace engine
