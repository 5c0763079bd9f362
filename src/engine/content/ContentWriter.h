#pragma once

#include <nlohmann/json.hpp>

#include "engine/content/ContentResult.h"
#include "engine/core/Node.h"

namespace engine {

// ---- Writing live objects back to content ---------------------------------------------
// Both go through the same field tables as loading; refused when a component's type is not registered.

// {"type": ..., "enabled": ..., <fields>}. References to nodes and components are written as null,
// since a lone component has no file ids to name them by.
ContentResult<nlohmann::json> WriteComponent(const Component& component);

// A template file holding `root` and everything below it, which `Instantiate` reads back. Every node
// gets a local id ("n0", "n1" ... in tree order), and references inside the tree name them; references
// out of it are written as null.
ContentResult<nlohmann::json> WriteTemplate(const Node& root);

}  // namespace engine
