/*
 * Answers the bot's questions about the running game from fixed scene paths and from lists of the
 * scene's components. Both rest on Game(), which yields nothing unless the game scene is the
 * active one, and on one shared cache. The lists are rebuilt when the scene changes or two seconds
 * of game clock have passed, while life, activity and position are read afresh on each call. A
 * missing thing comes back as null, empty or a default, so callers can ask before the scene has
 * loaded.
 */
#include "bot/BotWorld.h"

#include "characters/CharacterBehaviour.h"
#include "characters/Cow.h"
#include "core/GameManager.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "framework/services/GameStartup.h"
#include "items/Collectable.h"
#include "items/TransferTrigger.h"
#include "items/TransportableStorage.h"
#include "level/EnemySpawner.h"
#include "level/LevelEndTrigger.h"
#include "level/LevelLoader.h"
#include "level/TeleportGate.h"
#include "player/Vampire.h"
#include "tutorial/FTUEBaseItem.h"
#include "tutorial/FTUEController.h"
#include "unlockables/BatBuilding.h"
#include "unlockables/UnlockableBase.h"
#include "unlockables/UnlockableSinkObject.h"

namespace {

// Looked up by these bare names, without the "Game/" that the other paths here start with.
constexpr const char* kYardFoes[] = {"YardPeasant0", "YardPeasant1", "YardPeasant2"};
constexpr double kListsLast = 2.0;  // s of game clock a list of the scene is trusted

template <class T>
std::vector<engine::Ref<T>> Everything(engine::Scene& scene) {
    // Collected as plain pointers but handed back as Refs, since the lists outlive this call and
    // their readers test each entry before using it.
    std::vector<T*> found;
    scene.FindComponents(found, true);
    return {found.begin(), found.end()};
}

bool Living(const CharacterBehaviour* foe) {
    return foe && foe->IsAlive() && foe->GetNode().IsActiveInTree();
}

}  // namespace

// ---- The scene ---------------------------------------------------------------------

engine::Scene* BotWorld::Game() const {
    auto& scenes = _world.Service<engine::SceneManager>();
    engine::Scene* game = scenes.FindScene(Ostravine::Lite::Bootstrap::GameStartup::kGameScene);
    // A game scene that is loaded but not active counts as absent.
    return game && scenes.ActiveScene() == game ? game : nullptr;
}

engine::Node* BotWorld::Find(const std::string& path) const {
    engine::Scene* game = Game();
    if (!game) {
        return nullptr;
    }
    // Kept per path, so asking again skips the search. An empty entry is searched for on each
    // call, so a node that appears later is still found.
    engine::Ref<engine::Node>& known = Listed().nodes[path];
    if (!known) {
        known = game->Find(path);
    }
    return known.Get();
}

BotWorld::Cache& BotWorld::Listed() const {
    engine::Scene* game = Game();
    const double now = _world.Clock().time;
    // Lists built at 10.0 serve until just before 12.0; a component added in between shows up only
    // at the next rebuild.
    if (game == _cache.scene && now - _cache.builtAt < kListsLast) {
        return _cache;
    }
    // Nodes already found outlast a timed rebuild but not a change of scene, as they belong to the
    // old one.
    if (game != _cache.scene) {
        _cache.nodes.clear();
    }
    _cache.scene = game;
    _cache.builtAt = now;
    // Without a game scene the old lists stay as they are, which is why their readers ask Game()
    // first.
    if (game) {
        _cache.stacks = Everything<TransportableStorage>(*game);
        _cache.unlockables = Everything<UnlockableBase>(*game);
        _cache.cows = Everything<Cow>(*game);
        _cache.pickups = Everything<CollectableBase>(*game);
    }
    return _cache;
}

bool BotWorld::Shown(const std::string& path) const {
    const engine::Node* node = Find(path);
    return node && node->IsActiveInTree();
}

glm::vec2 BotWorld::Screen() const {
    return {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
}

std::optional<glm::vec2> BotWorld::WidgetCenter(const std::string& path) const {
    const auto* rect = Get<engine::RectTransform>(path);
    if (!rect || !rect->GetNode().IsActiveInTree()) {
        return std::nullopt;
    }
    const engine::UiRect area = rect->ScreenRect();
    // An area without size gives no point to tap, so the plan waits, just as for a hidden widget.
    if (area.size.x <= 0.f || area.size.y <= 0.f) {
        return std::nullopt;
    }
    return area.Center();
}

// ---- The vampire -------------------------------------------------------------------

glm::vec3 BotWorld::Feet() const {
    const engine::Node* vampire = Find("Game/Vampire");
    return vampire ? vampire->Position() : glm::vec3(0.f);
}

TransportableStorage* BotWorld::Back() const {
    return Get<TransportableStorage>("Game/Vampire");
}

bool BotWorld::VampireAlive() const {
    const auto* vampire = Get<Vampire>("Game/Vampire/Unit");
    return vampire && vampire->IsAlive();
}

// Yard, base and arena are bands along z: the yard below kYardNorth, the arena above kArenaSouth
// and the base between them.
bool BotWorld::InArena() const {
    return Feet().z > kArenaSouth;
}

bool BotWorld::InYard() const {
    return Feet().z < kYardNorth;
}

// ---- Progress ----------------------------------------------------------------------

GameManager* BotWorld::Manager() const {
    return Get<GameManager>("Game/Managers");
}

int BotWorld::Money() const {
    const GameManager* manager = Manager();
    return manager ? manager->Money() : 0;
}

LevelLoader* BotWorld::Loader() const {
    return Get<LevelLoader>("Game/Arena/Level");
}

int BotWorld::LevelsCompleted() const {
    const LevelLoader* loader = Loader();
    // The -1 keeps a missing loader apart from a level index of 0.
    return loader ? loader->LevelIndex() : -1;
}

FTUEController* BotWorld::Tutorial() const {
    return Get<FTUEController>("Game/Managers");
}

FTUEBaseItem* BotWorld::CurrentLesson() const {
    const FTUEController* tutorial = Tutorial();
    if (!tutorial || tutorial->TutorialCompleted()) {
        return nullptr;
    }
    for (const engine::Ref<FTUEBaseItem>& step : tutorial->Items()) {
        // Several steps may be active at once; the first in the controller's order wins.
        if (step && step->GetNode().IsActiveInTree()) {
            return step.Get();
        }
    }
    return nullptr;
}

// Done when the controller says so, or already when each step present reads UnLocked. Without a
// controller the answer is no, so the bot does not start on the level's round before the tutorial
// can be read.
bool BotWorld::TutorialDone() const {
    const FTUEController* tutorial = Tutorial();
    if (!tutorial) {
        return false;
    }
    if (tutorial->TutorialCompleted()) {
        return true;
    }
    for (const engine::Ref<FTUEBaseItem>& step : tutorial->Items()) {
        if (step && step->FTUEState() != FTUEState::UnLocked) {
            return false;
        }
    }
    return true;
}

int BotWorld::LessonsDone() const {
    const FTUEController* tutorial = Tutorial();
    int done = 0;
    if (tutorial) {
        for (const engine::Ref<FTUEBaseItem>& step : tutorial->Items()) {
            // The condition adds 1 or 0, and an empty entry adds nothing.
            done += step && step->FTUEState() == FTUEState::UnLocked;
        }
    }
    return done;
}

int BotWorld::UnlockedCount() const {
    if (!Game()) {
        return 0;
    }
    int open = 0;
    for (const engine::Ref<UnlockableBase>& each : Listed().unlockables) {
        open += each && each->CurrentState() == UnlockableState::Unlocked;
    }
    return open;
}

// ---- Things to go to ---------------------------------------------------------------

UnlockableSinkObject* BotWorld::Sink(const std::string& name) const {
    return Get<UnlockableSinkObject>("Game/Sinks/" + name);
}

BatBuilding* BotWorld::Building() const {
    return Get<BatBuilding>("Game/BatBuilding/Building");
}

// The pile and the trigger below are two components of one node. BotInvariants needs both: one
// counts the blood lying there, the other the blood flying from it.
TransportableStorage* BotWorld::OrbStack() const {
    return Get<TransportableStorage>("Game/BloodOrb/PickUpZone");
}

TransferTrigger* BotWorld::OrbTrigger() const {
    return Get<TransferTrigger>("Game/BloodOrb/PickUpZone");
}

std::vector<Cow*> BotWorld::Cows() const {
    std::vector<Cow*> cows;
    if (Game()) {
        for (const engine::Ref<Cow>& cow : Listed().cows) {
            if (cow && cow->GetNode().IsActiveInTree()) {
                cows.push_back(cow.Get());
            }
        }
    }
    return cows;
}

std::vector<glm::vec3> BotWorld::LyingDrops() const {
    std::vector<glm::vec3> lying;
    if (!Game()) {
        return lying;
    }
    for (const engine::Ref<CollectableBase>& drop : Listed().pickups) {
        if (!drop || !drop->GetNode().IsActiveInTree()) {
            continue;
        }
        const auto* collider = drop->GetNode().GetComponent<engine::Collider>();
        // Being active is not enough: a drop with its collider missing or switched off does not
        // count as lying, so the bot does not walk to it.
        if (collider && collider->IsEnabled()) {
            lying.push_back(drop->GetNode().Position());
        }
    }
    return lying;
}

// Inactive stacks are not filtered out, unlike in Cows(), so the check for items in two stacks
// covers them as well.
std::vector<TransportableStorage*> BotWorld::Stacks() const {
    std::vector<TransportableStorage*> stacks;
    if (Game()) {
        for (const engine::Ref<TransportableStorage>& stack : Listed().stacks) {
            if (stack) {
                stacks.push_back(stack.Get());
            }
        }
    }
    return stacks;
}

std::vector<TransportableStorage*> BotWorld::CowPiles() const {
    std::vector<TransportableStorage*> piles;
    for (const Cow* cow : Cows()) {
        // Searched for from the cow, so a pile's node has a parent, which Gather() relies on when
        // it names the pile.
        if (const engine::Node* zone = cow->GetNode().Find("PickUpZone")) {
            if (auto* pile = zone->GetComponent<TransportableStorage>()) {
                piles.push_back(pile);
            }
        }
    }
    return piles;
}

std::vector<CharacterBehaviour*> BotWorld::YardFoes() const {
    std::vector<CharacterBehaviour*> foes;
    for (const char* name : kYardFoes) {
        auto* foe = Get<CharacterBehaviour>(name);
        if (Living(foe)) {
            foes.push_back(foe);
        }
    }
    return foes;
}

std::vector<CharacterBehaviour*> BotWorld::ArenaFoes() const {
    std::vector<CharacterBehaviour*> foes;
    if (const auto* spawner = Get<EnemySpawner>("Game/Arena/Level")) {
        for (const engine::Ref<CharacterBehaviour>& enemy : spawner->Enemies()) {
            // Leaves out the fallen, so the list runs empty when the fight is over, and that sends
            // BotPlan on to the drops and the exit. A missing spawner gives the same empty answer.
            if (Living(enemy.Get())) {
                foes.push_back(enemy.Get());
            }
        }
    }
    return foes;
}

TeleportGate* BotWorld::BaseGate() const {
    return Get<TeleportGate>("Game/Base/BaseGate");
}

LevelEndTrigger* BotWorld::LevelEnd() const {
    return Get<LevelEndTrigger>("Game/Arena/LevelEnd");
}
