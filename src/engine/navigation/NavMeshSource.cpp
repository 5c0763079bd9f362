/*
 * Finds the mark that governs a collider by walking parent links upwards; a mark above with
 * `_includeChildren` off is passed over, so one further up can still decide, and null means none
 * reaches.
 */
#include "engine/navigation/NavMeshSource.h"

#include "engine/content/TypeInfo.h"
#include "engine/core/Node.h"

namespace engine {

void NavMeshSource::Describe(TypeInfo<NavMeshSource>& t) {
    t.Field("_walkable", &NavMeshSource::_walkable)
        .Field("_includeChildren", &NavMeshSource::_includeChildren);
}

const NavMeshSource* NavMeshSource::Governing(const Node& node) {
    for (const Node* at = &node; at; at = at->Parent()) {
        if (const auto* source = at->GetComponent<NavMeshSource>()) {
            if (at == &node || source->_includeChildren) {
                return source;
            }
        }
    }
    return nullptr;
}

}  // namespace engine
