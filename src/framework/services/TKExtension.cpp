/*
 * Destroys a node's children from the highest index down, so no removal can shift an index still
 * to be visited.
 */
#include "framework/services/TKExtension.h"

void TKExtension::ClearChildren(engine::Node& transform) {
    for (std::size_t i = transform.ChildCount(); i-- > 0;) {
        transform.GetWorld().Destroy(transform.ChildAt(i));
    }
}
