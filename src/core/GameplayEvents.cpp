/*
 * Defines the storage of the static events and one thin sender for each. A sender passes its
 * arguments unchanged to Raise, so control goes from the caller through the listeners and back
 * before the sender returns. No state is kept between raises: a listener that subscribes later
 * does not learn of an earlier moment from here. Adding an event takes a declaration in the class,
 * a definition here and a matching sender.
 */
#include "core/GameplayEvents.h"

// Constant-initialised, so the lists exist before any other static is built and outlive them all:
// a listener that unsubscribes during shutdown still finds its list.
constinit engine::Event<> GameplayEvents::GameStartEvent;
// The keyword is also a check: the build fails if an event's constructor stops being usable at
// compile time, instead of silently falling back to start-up initialisation.
constinit engine::Event<> GameplayEvents::LevelCompleteEvent;
constinit engine::Event<> GameplayEvents::ItemCollectedEvent;
constinit engine::Event<> GameplayEvents::ItemDroppedEvent;
constinit engine::Event<engine::Node*> GameplayEvents::FtueCameraEvent;
constinit engine::Event<HapticImpactType> GameplayEvents::HapticAction;
constinit engine::Event<> GameplayEvents::BloodCDroppedEvent;
constinit engine::Event<engine::Node*, PortalType> GameplayEvents::TeleportAction;
constinit engine::Event<> GameplayEvents::OnPlayerDeathAction;
constinit engine::Event<int, glm::vec3> GameplayEvents::SpawnBloodAction;
constinit engine::Event<> GameplayEvents::GrantCow;
// The text travels by reference, so a listener that shows it later must take its own copy.
constinit engine::Event<const std::string&> GameplayEvents::FtueMessageAction;
constinit engine::Event<> GameplayEvents::FtueHideEvent;
constinit engine::Event<> GameplayEvents::CameraShakeEvent;
constinit engine::Event<bool> GameplayEvents::PauseEvent;
constinit engine::Event<engine::Node*> GameplayEvents::CollectableEvent;
constinit engine::Event<> GameplayEvents::EnemySpottedEvent;
constinit engine::Event<> GameplayEvents::ResourceUnlockedEvent;
constinit engine::Event<VFXType, glm::vec3> GameplayEvents::VFXAction;
constinit engine::Event<> GameplayEvents::BattleOverEvent;
constinit engine::Event<> GameplayEvents::CowUnlockedAction;
constinit engine::Event<> GameplayEvents::WhistleAction;
constinit engine::Event<engine::Node*> GameplayEvents::FtueArrowAction;
// Separate from BattleOverEvent above, with its own listeners; raising one does not raise the
// other.
constinit engine::Event<> GameplayEvents::BattleOverAction;
constinit engine::Event<> GameplayEvents::ReloadLevel;
constinit engine::Event<> GameplayEvents::BatSpawnEvent;
constinit engine::Event<> GameplayEvents::OpenShopEvent;
constinit engine::Event<> GameplayEvents::CloseShopEvent;
constinit engine::Event<> GameplayEvents::PortalExitAction;
constinit engine::Event<> GameplayEvents::UpgradeAction;
// The pointer is to const, so listeners can read the orb's data but not change it through this
// event.
constinit engine::Event<const OrbItemData*> GameplayEvents::AddOrbItemAction;
constinit engine::Event<const OrbItemData*> GameplayEvents::RemoveOrbItemAction;
constinit engine::Event<bool> GameplayEvents::ToggleMovement;
constinit engine::Event<CharacterBehaviour*> GameplayEvents::CharacterDeadEvent;
constinit engine::Event<> GameplayEvents::CompleteTutorialFightEvent;
constinit engine::Event<> GameplayEvents::HealAction;
constinit engine::Event<int> GameplayEvents::CharacterLevelUpdateAction;
constinit engine::Event<> GameplayEvents::TapToPlayAction;

// Having no listeners is an ordinary case for a sender, which reports nothing back to its caller.
void GameplayEvents::SendGameStartEvent() {
    GameStartEvent.Raise();
}
void GameplayEvents::SendLevelCompleteEvent() {
    LevelCompleteEvent.Raise();
}
void GameplayEvents::SendItemCollectedEvent() {
    ItemCollectedEvent.Raise();
}
void GameplayEvents::SendItemDroppedEvent() {
    ItemDroppedEvent.Raise();
}
// The node is not tested here, so a null target would reach the listeners as it is.
void GameplayEvents::SendFtueCameraEvent(engine::Node* target) {
    FtueCameraEvent.Raise(target);
}
// GameManager::PlayHaptic listens to this while its component is active, and it turns the request
// into a device call.
void GameplayEvents::SendHapticFeedBack(HapticImpactType type) {
    HapticAction.Raise(type);
}
void GameplayEvents::SendBloodDroppedEvent() {
    BloodCDroppedEvent.Raise();
}
// Listeners receive the traveller first and the portal type second, in the order of the event's
// template arguments.
void GameplayEvents::SendTeleportAction(engine::Node* traveller, PortalType portal) {
    TeleportAction.Raise(traveller, portal);
}
void GameplayEvents::SendOnPlayerDeathAction() {
    OnPlayerDeathAction.Raise();
}
// Both values are copies, so a listener may keep them after the raise. The amount is not checked
// for sign or zero.
void GameplayEvents::SendDropBloodAction(int amount, glm::vec3 position) {
    SpawnBloodAction.Raise(amount, position);
}
void GameplayEvents::SendGrantCowAction() {
    GrantCow.Raise();
}
// A temporary string is fine as an argument, because it lives until the call returns and the
// listeners have finished by then.
void GameplayEvents::SendFtueMessageAction(const std::string& message) {
    FtueMessageAction.Raise(message);
}
void GameplayEvents::SendFtueHideEvent() {
    FtueHideEvent.Raise();
}
void GameplayEvents::SendCameraShakeEvent() {
    CameraShakeEvent.Raise();
}
void GameplayEvents::SendPauseEvent(bool paused) {
    PauseEvent.Raise(paused);
}
void GameplayEvents::SendCollectaleEvent(engine::Node* collectable) {
    CollectableEvent.Raise(collectable);
}
void GameplayEvents::SendEnemySpottedEvent() {
    EnemySpottedEvent.Raise();
}
void GameplayEvents::SendResourceUnlockedEvent() {
    ResourceUnlockedEvent.Raise();
}
void GameplayEvents::SendVFXAction(VFXType type, glm::vec3 position) {
    VFXAction.Raise(type, position);
}
void GameplayEvents::SendBattleOverEvent() {
    BattleOverEvent.Raise();
}
void GameplayEvents::SendCowUnlockedAction() {
    CowUnlockedAction.Raise();
}
void GameplayEvents::SendWhistleAction() {
    WhistleAction.Raise();
}
void GameplayEvents::SendFtueArrowAction(engine::Node* target) {
    FtueArrowAction.Raise(target);
}
// GameManager::BattleStateListener calls this when no registered zone is left uncleared. It can be
// raised again if that check passes again, so listeners should not count on a single call.
void GameplayEvents::SendBattleOverAction() {
    BattleOverAction.Raise();
}
void GameplayEvents::SendReloadLevel() {
    ReloadLevel.Raise();
}
void GameplayEvents::SendBatSpawnEvent() {
    BatSpawnEvent.Raise();
}
void GameplayEvents::SendOpenShopEvent() {
    OpenShopEvent.Raise();
}
void GameplayEvents::SendCloseShopEvent() {
    CloseShopEvent.Raise();
}
void GameplayEvents::SendPortalExitAction() {
    PortalExitAction.Raise();
}
void GameplayEvents::SendUpgradeAction() {
    UpgradeAction.Raise();
}
void GameplayEvents::SendAddOrbItemAction(const OrbItemData* orb) {
    AddOrbItemAction.Raise(orb);
}
void GameplayEvents::SendRemoveOrbItemAction(const OrbItemData* orb) {
    RemoveOrbItemAction.Raise(orb);
}
void GameplayEvents::SendToggleMovementAction(bool enabled) {
    ToggleMovement.Raise(enabled);
}
// The pointer is forwarded without a test and gives no ownership to the listeners.
void GameplayEvents::SendCharacterDeadEvent(CharacterBehaviour* character) {
    CharacterDeadEvent.Raise(character);
}
void GameplayEvents::SendCompleteTutorialFightEvent() {
    CompleteTutorialFightEvent.Raise();
}
void GameplayEvents::SendHealAction() {
    HealAction.Raise();
}
// The index is passed on without a range check, so a listener that uses it to look something up
// must check its own bounds.
void GameplayEvents::SendCharacterLevelUpdateAction(int index) {
    CharacterLevelUpdateAction.Raise(index);
}
void GameplayEvents::SendTapToPlayEvent() {
    TapToPlayAction.Raise();
}
