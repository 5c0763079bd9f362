#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {
class World;
}  // namespace engine
class BatBuilding;
class CharacterBehaviour;
class CollectableBase;
class Cow;
class FTUEBaseItem;
class FTUEController;
class GameManager;
class LevelEndTrigger;
class LevelLoader;
class TeleportGate;
class TransportableStorage;
class TransferTrigger;
class UnlockableBase;
class UnlockableSinkObject;

// What the bot can see of the game, read from the game scene as it stands: where things are, what
// they hold and cost, which lesson is on. It only reads; everything the bot does goes through its
// finger. Every lookup answers "nothing" while the game scene is away (the start, a level's reload).
class BotWorld {
public:
    explicit BotWorld(engine::World& world) : _world(world) {}

    // ---- The scene -----------------------------------------------------------------
    engine::Scene* Game() const;  // the game scene while it is the active one
    engine::Node* Find(const std::string& path) const;
    bool Shown(const std::string& path) const;  // the node is there and active in the tree
    template <class T>
    T* Get(const std::string& path) const;
    glm::vec2 Screen() const;                                              // pixels of the run's screen
    std::optional<glm::vec2> WidgetCenter(const std::string& path) const;  // on the screen, if shown

    // ---- The vampire ---------------------------------------------------------------
    glm::vec3 Feet() const;
    TransportableStorage* Back() const;
    bool VampireAlive() const;
    bool InArena() const;  // the arenas lie north of the base
    bool InYard() const;   // the tutorial's yard lies south of the base

    // ---- Progress ------------------------------------------------------------------
    GameManager* Manager() const;
    int Money() const;
    LevelLoader* Loader() const;
    int LevelsCompleted() const;  // never wrapped; -1 while no level is loaded
    FTUEController* Tutorial() const;
    FTUEBaseItem* CurrentLesson() const;  // the step whose object is active; null when none is
    bool TutorialDone() const;            // finished, or no step is left to do
    int LessonsDone() const;
    int UnlockedCount() const;  // sinks and unlockables open

    // ---- Things to go to -----------------------------------------------------------
    UnlockableSinkObject* Sink(const std::string& name) const;  // under Game/Sinks
    BatBuilding* Building() const;
    TransportableStorage* OrbStack() const;
    TransferTrigger* OrbTrigger() const;
    std::vector<Cow*> Cows() const;
    std::vector<glm::vec3> LyingDrops() const;            // pile drops and arena veils that can be taken
    std::vector<TransportableStorage*> CowPiles() const;  // the cows' pick-up zones
    std::vector<CharacterBehaviour*> YardFoes() const;    // living villagers of the tutorial's yard
    std::vector<CharacterBehaviour*> ArenaFoes() const;   // living enemies of the level
    TeleportGate* BaseGate() const;
    LevelEndTrigger* LevelEnd() const;
    std::vector<TransportableStorage*> Stacks() const;  // every stack of the scene, shown or not

    static constexpr float kArenaSouth = 40.f;  // z north of which the arena lies
    static constexpr float kYardNorth = -15.f;  // z south of which the yard lies

private:
    // What the scene holds, looked up once per scene and again every few seconds of game clock (pools
    // hand out new pickups), so that a frame of the bot walks short lists instead of the scene.
    struct Cache {
        engine::Scene* scene = nullptr;  // only compared
        double builtAt = -1.0;
        std::unordered_map<std::string, engine::Ref<engine::Node>> nodes;
        std::vector<engine::Ref<TransportableStorage>> stacks;
        std::vector<engine::Ref<UnlockableBase>> unlockables;
        std::vector<engine::Ref<Cow>> cows;
        std::vector<engine::Ref<CollectableBase>> pickups;
    };
    Cache& Listed() const;  // the lists of the present game scene

    engine::World& _world;
    mutable Cache _cache;
};

template <class T>
T* BotWorld::Get(const std::string& path) const {
    engine::Node* node = Find(path);
    return node ? node->GetComponent<T>() : nullptr;
}
