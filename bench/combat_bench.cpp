// A frame of two teams fighting (the vampire drinking ten cows among them), allocations counted, and sight
// between two teams through the characters' line-of-sight test against the same rays cast in Bullet directly.
// The field: half the characters of each team on a line 12 m apart facing the other line, a 1 m body each on
// its team's layer, and a wall across every other lane between the lines, so that half the pairs see each
// other. Each iteration asks every character about every foe: one ray for walls up to the foe and one for
// bodies. Goal: the characters' test within 1.2 of the raw rays.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocationCount.h"
#include "characters/CharacterBehaviour.h"
#include "characters/Cow.h"
#include "characters/HealthBar.h"
#include "characters/HealthSystem.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "framework/services/GameStartup.h"
#include "player/Vampire.h"
#include "presentation/ScaleAnimations.h"

namespace {

constexpr int kPlayerLayer = 10;
constexpr int kEnemyLayer = 8;
constexpr int kWallLayer = 9;
constexpr float kSpacing = 2.f;  // m between the lanes

glm::vec3 Place(int team, int lane) {
    return {team == 0 ? -6.f : 6.f, 1.f, kSpacing * static_cast<float>(lane)};
}
bool Walled(int lane) {
    return lane % 2 == 1;
}

// ---- Through the characters -----------------------------------------------------------------------

struct Field {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    std::vector<CharacterBehaviour*> teams[2];

    explicit Field(int characters) {
        auto stats = std::make_shared<CharacterSettings>();
        stats->MaxHp = 10;
        stats->AttackRate = 60.f;
        const engine::AssetRef<CharacterSettings> settings("Bench/Settings", stats);
        engine::Scene& scene = world->CreateScene("Bench", 1);
        for (int i = 0; i < characters; ++i) {
            const int team = i % 2;
            const int lane = i / 2;
            engine::Node& node = scene.CreateNode("Unit");
            node.SetActive(false);
            node.SetPosition(Place(team, lane));
            node.SetLayer(team == 0 ? kPlayerLayer : kEnemyLayer);
            node.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(1.f));
            auto& health = node.AddComponent<HealthSystem>();
            auto& character = node.AddComponent<CharacterBehaviour>();
            character.SetUp(settings, health, team == 0 ? TeamType::PlayerTeam : TeamType::EnemyTeam,
                            TargetType::Secondary);
            character.SetSightLayers(1u << (team == 0 ? kEnemyLayer : kPlayerLayer), 1u << kWallLayer);
            node.SetActive(true);
            teams[team].push_back(&character);
            if (team == 0 && Walled(lane)) {
                engine::Node& wall = scene.CreateNode("Wall");
                wall.SetLayer(kWallLayer);
                wall.SetPosition({0.f, 1.f, kSpacing * static_cast<float>(lane)});
                wall.AddComponent<engine::BoxCollider>().SetSize({1.f, 3.f, kSpacing * 0.9f});
            }
        }
        world->Frame(0.02f);  // Bullet sees every body
    }

    int Sight() const {
        int seen = 0;
        for (int team = 0; team < 2; ++team) {
            for (const CharacterBehaviour* self : teams[team]) {
                for (const CharacterBehaviour* foe : teams[1 - team]) {
                    seen += self->IsParticipantInLineOfSight(*foe) ? 1 : 0;
                }
            }
        }
        return seen;
    }
};

void BM_LineOfSight(benchmark::State& state) {
    const Field field(static_cast<int>(state.range(0)));
    int seen = 0;
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        seen = field.Sight();
        benchmark::DoNotOptimize(seen);
    }
    allocations.Report(state, "allocs");
    state.counters["seen"] = seen;
}
BENCHMARK(BM_LineOfSight)->Arg(40);

// ---- A fighting frame ------------------------------------------------------------------------------

// Two lines 4 m apart, within a hit's reach, each with a bar and a detection sphere that reaches every
// foe's body, so that each knows every foe through live contacts, step after step. The first of the
// player's line is the vampire, drinking the ten cows of the base's herds that stand round it (the
// shipped cows, given health enough never to die and without their bounce, whose tween allocates; a
// drink lands every few seconds at each). Each frame every other character chooses its target, as the
// characters' state machines do, and keeps its attack loop going (600 hits a minute, so hits land in
// most frames); the vampire fights on its own; then the world runs the frame.
constexpr int kCowsDrunk = 10;
constexpr float kCowRing = 1.6f;    // m round the vampire, closer than it drinks from
constexpr float kDetection = 45.f;  // m, the sphere's radius: the whole other line
constexpr float kFrame = 1.f / 60.f;

struct Battle {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::Scene* scene = nullptr;
    std::vector<CharacterBehaviour*> all;  // with their own attack loops: all but the vampire
    Vampire* vampire = nullptr;
    std::vector<Cow*> cows;

    explicit Battle(int characters) {
        static const bool registered =
            (Ostravine::Lite::Bootstrap::GameStartup::RegisterContentTypes(), true);
        (void)registered;
        const engine::LogCapture quiet;
        auto stats = std::make_shared<CharacterSettings>();
        stats->MaxHp = 1000000;
        stats->AttackRate = 600.f;
        stats->BaseDamage = 1.f;
        stats->AttackRange = 10.f;
        const engine::AssetRef<CharacterSettings> settings("Bench/Fighter", stats);
        scene = &world->CreateScene("Bench", 1);
        for (int i = 0; i < characters; ++i) {
            const int team = i % 2;
            const int lane = i / 2;
            CharacterBehaviour& character = i == 0 ? PlaceVampire(settings) : Place(settings, team, lane);
            if (i != 0) {
                all.push_back(&character);
            }
            if (team == 0 && Walled(lane)) {
                engine::Node& wall = scene->CreateNode("Wall");
                wall.SetLayer(kWallLayer);
                wall.SetPosition({0.f, 1.f, kSpacing * static_cast<float>(lane)});
                wall.AddComponent<engine::BoxCollider>().SetSize({0.2f, 3.f, kSpacing * 0.9f});
            }
        }
        PlaceCows();
        world->Frame(0.02f);  // one physics step where they were placed
        for (CharacterBehaviour* character : all) {
            Nudge(*character);
        }
        Nudge(*vampire);
        for (Cow* cow : cows) {
            cow->GetComponent<HealthSystem>()->SetHealth(1 << 30);
        }
        world->Frame(kFrame);
    }

    static glm::vec3 InLine(int team, int lane) {
        return {team == 0 ? -2.f : 2.f, 1.f, kSpacing * static_cast<float>(lane)};
    }

    // A character on its team's layer with a 1 m body, a bar and its detection sphere, not yet active.
    engine::Node& Unit(int team, int lane) {
        engine::Node& node = scene->CreateNode("Unit");
        node.SetActive(false);
        node.SetTag(CharacterBehaviour::UNIT_TAG);
        node.SetPosition(InLine(team, lane));
        node.SetLayer(team == 0 ? kPlayerLayer : kEnemyLayer);
        node.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(1.f));
        auto& detection = node.AddComponent<engine::SphereCollider>();
        detection.SetTrigger(true);
        detection.SetRadius(kDetection);
        engine::Node& bar = node.CreateChild("Bar");
        auto& healthBar = bar.AddComponent<HealthBar>();
        healthBar.SetImages(bar.AddComponent<engine::Image>(),
                            bar.CreateChild("Bg").AddComponent<engine::Image>(), bar);
        node.AddComponent<HealthSystem>().SetHealthBar(healthBar);
        return node;
    }

    template <class T>
    T& Fighter(engine::Node& node, const engine::AssetRef<CharacterSettings>& settings, int team) {
        auto& character = node.AddComponent<T>();
        character.SetUp(settings, *node.GetComponent<HealthSystem>(),
                        team == 0 ? TeamType::PlayerTeam : TeamType::EnemyTeam, TargetType::Secondary);
        character.SetSightLayers(1u << (team == 0 ? kEnemyLayer : kPlayerLayer), 1u << kWallLayer);
        node.SetActive(true);
        return character;
    }

    CharacterBehaviour& Place(const engine::AssetRef<CharacterSettings>& settings, int team, int lane) {
        return Fighter<CharacterBehaviour>(Unit(team, lane), settings, team);
    }

    CharacterBehaviour& PlaceVampire(const engine::AssetRef<CharacterSettings>& settings) {
        vampire = &Fighter<Vampire>(Unit(0, 0), settings, 0);
        return *vampire;
    }

    // The base's cows, three to a template, on a ring round the vampire as long as places are left.
    void PlaceCows() {
        const glm::vec3 centre = vampire->GetNode().Position();
        while (static_cast<int>(cows.size()) < kCowsDrunk) {
            engine::Node* herd = engine::Instantiate("Scenes/Game/Cows", *scene).Value();
            std::vector<Cow*> found;
            herd->GetComponentsInChildren(found, true);
            for (Cow* cow : found) {
                if (static_cast<int>(cows.size()) == kCowsDrunk) {
                    world->Destroy(cow->GetNode());
                    continue;
                }
                const float angle = 6.2831853f * static_cast<float>(cows.size()) / kCowsDrunk;
                cow->GetNode().SetPosition(centre +
                                           kCowRing * glm::vec3(std::sin(angle), 0.f, std::cos(angle)));
                if (auto* bounce = cow->GetNode().GetComponentInChildren<ScaleStepAnim>(true)) {
                    world->Destroy(*bounce);
                }
                cows.push_back(cow);
            }
        }
    }

    // Moved after a physics step, a volume counts as moving: resting volumes and bodies hear it.
    static void Nudge(CharacterBehaviour& character) {
        engine::Node& node = character.GetNode();
        node.SetPosition(node.Position() + glm::vec3(0.f, 0.001f, 0.f));
    }

    long HealthLeft() const {
        long left = 0;
        for (const CharacterBehaviour* character : all) {
            left += character->Health()->CurrentHp();
        }
        return left;
    }

    long BloodDrunk() const {
        long drunk = 0;
        for (const Cow* cow : cows) {
            drunk += cow->CurrentBlood();
        }
        return drunk;
    }

    void Frame() {
        for (CharacterBehaviour* character : all) {
            character->FindEnemyTarget();
            if (character->CurrentTarget()) {
                character->StartAttackLoop();
            }
        }
        world->Frame(kFrame);
    }
};

void BM_CombatFrame(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    for (int i = 0; i < 400; ++i) {
        battle.Frame();  // loops started, bars' queues grown, every cow drunk once: the steady state
    }
    const long before = battle.HealthLeft();
    const long drunkBefore = battle.BloodDrunk();
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        battle.Frame();
    }
    allocations.Report(state, "allocs");
    state.counters["hits"] = benchmark::Counter(static_cast<double>(before - battle.HealthLeft()),
                                                benchmark::Counter::kAvgIterations);
    state.counters["drinks"] = benchmark::Counter(static_cast<double>(battle.BloodDrunk() - drunkBefore));
    state.counters["known"] = static_cast<double>(battle.all.back()->SecondaryEnemyCount());
    state.counters["fighting"] = battle.vampire->State() == "Combat" ? 1 : 0;
}
BENCHMARK(BM_CombatFrame)->Arg(40);

// ---- In Bullet directly ---------------------------------------------------------------------------

// The least a game on Bullet does for "is there anything of these layers on this ray": a filter by
// the layer kept in the object and a search that ends at the first hit.
struct AnyHit final : btCollisionWorld::RayResultCallback {
    explicit AnyHit(unsigned mask) : mask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return (mask >> object->getUserIndex() & 1u) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool) override {
        m_collisionObject = result.m_collisionObject;
        m_closestHitFraction = 0.f;
        return 0.f;
    }
    unsigned mask;
};

struct RawField {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld collision{&dispatcher, &broadphase, &configuration};
    btBoxShape body{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape wall{btVector3(0.5f, 1.5f, kSpacing * 0.45f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    struct Unit {
        btVector3 at;
        unsigned enemyMask;
    };
    std::vector<Unit> teams[2];

    explicit RawField(int characters) {
        for (int i = 0; i < characters; ++i) {
            const int team = i % 2;
            const int lane = i / 2;
            const glm::vec3 at = Place(team, lane);
            Add(body, btVector3(at.x, at.y, at.z), team == 0 ? kPlayerLayer : kEnemyLayer);
            teams[team].push_back(
                {btVector3(at.x, at.y, at.z), 1u << (team == 0 ? kEnemyLayer : kPlayerLayer)});
            if (team == 0 && Walled(lane)) {
                Add(wall, btVector3(0.f, 1.f, kSpacing * static_cast<float>(lane)), kWallLayer);
            }
        }
        collision.updateAabbs();
    }
    void Add(btCollisionShape& shape, const btVector3& at, int layer) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        object->setUserIndex(layer);
        collision.addCollisionObject(object.get());
        objects.push_back(std::move(object));
    }

    bool Any(const btVector3& from, const btVector3& to, unsigned mask) {
        AnyHit hit(mask);
        collision.rayTest(from, to, hit);
        return hit.hasHit();
    }

    int Sight() {
        int seen = 0;
        for (int team = 0; team < 2; ++team) {
            for (const Unit& self : teams[team]) {
                for (const Unit& foe : teams[1 - team]) {
                    const btVector3 direction = (foe.at - self.at).normalized();
                    const bool walled = Any(self.at, foe.at, 1u << kWallLayer);
                    seen += !walled && Any(self.at, self.at + direction * CharacterBehaviour::kSightDistance,
                                           self.enemyMask)
                                ? 1
                                : 0;
                }
            }
        }
        return seen;
    }
};

void BM_RawLineOfSight(benchmark::State& state) {
    RawField field(static_cast<int>(state.range(0)));
    int seen = 0;
    for (auto _ : state) {
        seen = field.Sight();
        benchmark::DoNotOptimize(seen);
    }
    state.counters["seen"] = seen;
}
BENCHMARK(BM_RawLineOfSight)->Arg(40);

}  // namespace
