/*
 * Ties the content names of the animation asset and component to their C++ types.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animator.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

void RegisterAnimationTypes() {
    RegisterAssetType<AnimatorController>("AnimatorController");
    RegisterComponentType<Animator>("Animator");
}

}  // namespace engine
