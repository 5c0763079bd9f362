#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "level/PortalType.h"
#include "native/HapticImpactType.h"
#include "presentation/VFXType.h"

namespace engine {
class Node;
}
class CharacterBehaviour;
class OrbItemData;

// The game's one process-wide hub of gameplay moments, for components that never hold references to
// each other. Every raise is synchronous, in subscription order; a listener subscribes in
// `OnActivate` and unsubscribes in `OnDeactivate`, so the lists hold exactly the active listeners.
// The lists live for the whole process: a level reload empties them only through the deactivation
// of the listeners it destroys.
//
// A transform or a scene object travels as the node; it is valid for the raise, not to be kept.
class GameplayEvents {
public:
    GameplayEvents() = delete;

    // ---- Events ------------------------------------------------------------------------
    static engine::Event<> GameStartEvent;                           // the player starts playing
    static engine::Event<> LevelCompleteEvent;                       // the level is complete
    static engine::Event<> ItemCollectedEvent;                       // the player took an item
    static engine::Event<> ItemDroppedEvent;                         // the player gave an item away
    static engine::Event<engine::Node*> FtueCameraEvent;             // show this tutorial target
    static engine::Event<HapticImpactType> HapticAction;             // play an impact on the phone
    static engine::Event<> BloodCDroppedEvent;                       // a bat delivered blood to the base
    static engine::Event<engine::Node*, PortalType> TeleportAction;  // this object entered a gate
    static engine::Event<> OnPlayerDeathAction;                      // the vampire died
    static engine::Event<int, glm::vec3> SpawnBloodAction;           // blood amount dropped at a position
    static engine::Event<> GrantCow;                                 // a bat is free for a cow
    static engine::Event<const std::string&> FtueMessageAction;      // tutorial text to show
    static engine::Event<> FtueHideEvent;                            // hide the tutorial hints
    static engine::Event<> CameraShakeEvent;                         // shake the camera
    static engine::Event<bool> PauseEvent;                           // false: camera tour begins; true: over
    static engine::Event<engine::Node*> CollectableEvent;            // this collectable was taken
    static engine::Event<> EnemySpottedEvent;                        // the vampire sees an enemy
    static engine::Event<> ResourceUnlockedEvent;                    // a cow was drained dry
    static engine::Event<VFXType, glm::vec3> VFXAction;              // show an effect at a position
    static engine::Event<> BattleOverEvent;                          // a spawn zone is clear
    static engine::Event<> CowUnlockedAction;                        // a cow died next to the vampire
    static engine::Event<> WhistleAction;                            // a whistling cow was first bitten
    static engine::Event<engine::Node*> FtueArrowAction;             // point the tutorial arrow here
    static engine::Event<> BattleOverAction;                         // every spawn zone is clear
    static engine::Event<> ReloadLevel;                              // the level ends, reload the scene
    static engine::Event<> BatSpawnEvent;                            // the bat building made a bat
    static engine::Event<> OpenShopEvent;                            // the player reached the shop
    static engine::Event<> CloseShopEvent;                           // the shop closes
    static engine::Event<> PortalExitAction;                         // the player came out of a gate
    static engine::Event<> UpgradeAction;                            // an upgrade was bought
    static engine::Event<const OrbItemData*> AddOrbItemAction;       // an orb was put into a slot
    static engine::Event<const OrbItemData*> RemoveOrbItemAction;    // an orb was taken out of a slot
    static engine::Event<bool> ToggleMovement;                       // allow or forbid walking
    static engine::Event<CharacterBehaviour*> CharacterDeadEvent;    // this character died
    static engine::Event<> CompleteTutorialFightEvent;               // the tutorial fight is won
    static engine::Event<> HealAction;                               // heal the vampire
    static engine::Event<int> CharacterLevelUpdateAction;            // the character level index
    static engine::Event<> TapToPlayAction;                          // the first tap on the start screen

    // ---- Raising (same order) ----------------------------------------------------------
    static void SendGameStartEvent();
    static void SendLevelCompleteEvent();
    static void SendItemCollectedEvent();
    static void SendItemDroppedEvent();
    static void SendFtueCameraEvent(engine::Node* target);
    static void SendHapticFeedBack(HapticImpactType type);
    static void SendBloodDroppedEvent();  // raises BloodCDroppedEvent
    static void SendTeleportAction(engine::Node* traveller, PortalType portal);
    static void SendOnPlayerDeathAction();
    static void SendDropBloodAction(int amount, glm::vec3 position);  // raises SpawnBloodAction
    static void SendGrantCowAction();                                 // raises GrantCow
    static void SendFtueMessageAction(const std::string& message);
    static void SendFtueHideEvent();
    static void SendCameraShakeEvent();
    static void SendPauseEvent(bool paused);
    static void SendCollectaleEvent(engine::Node* collectable);  // raises CollectableEvent
    static void SendEnemySpottedEvent();
    static void SendResourceUnlockedEvent();
    static void SendVFXAction(VFXType type, glm::vec3 position);
    static void SendBattleOverEvent();
    static void SendCowUnlockedAction();
    static void SendWhistleAction();
    static void SendFtueArrowAction(engine::Node* target);
    static void SendBattleOverAction();
    static void SendReloadLevel();
    static void SendBatSpawnEvent();
    static void SendOpenShopEvent();
    static void SendCloseShopEvent();
    static void SendPortalExitAction();
    static void SendUpgradeAction();
    static void SendAddOrbItemAction(const OrbItemData* orb);
    static void SendRemoveOrbItemAction(const OrbItemData* orb);
    static void SendToggleMovementAction(bool enabled);  // raises ToggleMovement
    static void SendCharacterDeadEvent(CharacterBehaviour* character);
    static void SendCompleteTutorialFightEvent();
    static void SendHealAction();
    static void SendCharacterLevelUpdateAction(int index);
    static void SendTapToPlayEvent();  // raises TapToPlayAction
};
