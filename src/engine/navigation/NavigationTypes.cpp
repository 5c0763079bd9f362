/*
 * Registers the surface, source and agent components, each under the name of its class, which is
 * the name content knows it by.
 */
#include "engine/navigation/NavigationTypes.h"

#include "engine/content/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"

namespace engine {

void RegisterNavigationTypes() {
    RegisterComponentType<NavMeshSurface>("NavMeshSurface");
    RegisterComponentType<NavMeshSource>("NavMeshSource");
    RegisterComponentType<NavMeshAgent>("NavMeshAgent");
}

}  // namespace engine
