/*
 * Decides by node name, in a map shared by all instances of the component, which node stays.
 */
#include "framework/services/OnlyOneInstanceOfThisGameobject.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace Ostravine::Lite::AntiPattern {

void OnlyOneInstanceOfThisGameobject::OnCreate() {
    engine::Node& node = GetNode();
    // `try_emplace` leaves an existing entry as it is, so the first node's entry is never
    // replaced.
    if (!SavedInstances().try_emplace(node.Name(), &node).second) {
        GetWorld().Destroy(node);
    }
}

std::map<std::string, engine::Ref<engine::Node>>& OnlyOneInstanceOfThisGameobject::SavedInstances() {
    static std::map<std::string, engine::Ref<engine::Node>> savedInstances;
    return savedInstances;
}

}  // namespace Ostravine::Lite::AntiPattern
