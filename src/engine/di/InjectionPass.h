#pragma once

#include <vector>

#include "engine/core/Node.h"
#include "engine/di/Container.h"

namespace engine::di {

// Appends every component of the tree under `root` (itself included, inactive nodes included), in
// tree order: a node's components in order, then its children depth-first.
void CollectComponents(Node& root, std::vector<Ref<Component>>& out);

// Injects those of `components` whose type describes injection: first the injected fields of all of
// them, then every level's `Construct` (base first), the registries before the others, each group in
// the given order. A binding that is missing, or a `Construct` that throws, is logged naming the
// component and its node; a component missing a binding gets no Construct, the others still run. A
// component destroyed meanwhile is skipped.
void InjectComponents(const std::vector<Ref<Component>>& components, const Container& container);

}  // namespace engine::di
