/*
 * Ties the player classes to the text names by which the engine's type registry knows them. The
 * includes are needed in full because each registration is a template instantiated with the class
 * itself.
 */
#include "player/PlayerTypes.h"

#include "engine/content/TypeRegistry.h"
#include "player/DragControl.h"
#include "player/InputSystem.h"
#include "player/InputSystemInstaller.h"
#include "player/MoveSpeedTable.h"
#include "player/MovementController.h"
#include "player/PlayerAnimatorController.h"
#include "player/SwipeDetector.h"
#include "player/TapComponent.h"
#include "player/Vampire.h"
#include "player/VampireAnimator.h"
#include "player/VampireAttackComponent.h"
#include "player/VirtualJoystick.h"

// Has to run before anything looks these types up by name. A new component needs its header above
// and a line here.
void RegisterPlayerTypes() {
    engine::RegisterComponentType<InputSystem>("InputSystem");
    engine::RegisterComponentType<InputSystemInstaller>("InputSystemInstaller");
    engine::RegisterComponentType<VirtualJoystick>("VirtualJoystick");
    engine::RegisterComponentType<SwipeDetector>("SwipeDetector");
    engine::RegisterComponentType<TapComponent>("TapComponent");
    engine::RegisterComponentType<DragControl>("DragControl");
    engine::RegisterComponentType<MovementController>("MovementController");
    engine::RegisterComponentType<Vampire>("Vampire");
    engine::RegisterComponentType<VampireAnimator>("VampireAnimator");
    engine::RegisterComponentType<VampireAttackComponent>("VampireAttackComponent");
    engine::RegisterComponentType<PlayerAnimatorController>("PlayerAnimatorController");
    // A data table rather than a component, so it goes through the asset registration instead.
    engine::RegisterAssetType<MoveSpeedTable>("MoveSpeedTable");
}
