#pragma once

namespace engine {

// Registers the animation types under their names for content: the Animator component and the
// AnimatorController data asset. Safe to call more than once.
void RegisterAnimationTypes();

}  // namespace engine
