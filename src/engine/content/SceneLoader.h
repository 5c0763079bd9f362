#pragma once

#include <string_view>

#include "engine/content/ContentResult.h"
#include "engine/core/Scene.h"

namespace engine {

// Adds the root nodes of the scene file at `resourcePath` to `scene`. The whole file is read and
// checked first; a refused file leaves `scene` as it was. The nodes are built under an activation hold,
// so their callbacks (OnCreate, OnActivate) run once everything is in place, before this returns.
// Injection is the next step, the di room's pass over the scene.
ContentStatus LoadScene(std::string_view resourcePath, Scene& scene);

}  // namespace engine
