#pragma once

#include <memory>
#include <string>

#include "characters/CharacterBehaviour.h"
#include "characters/HealthSystem.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

namespace scenario_test {

// A foe of the enemy team that stands where it is put and hits whatever of the other side comes
// within reach: it knows the vampire through its detection sphere, goes for it and keeps its attack
// loop going while it is in range. Only for tests; the game's enemies have minds of their own.
class EnemyDummy : public CharacterBehaviour {
public:
    static constexpr int kEnemyLayer = 9;
    static constexpr int kPlayerLayer = 8;
    static constexpr int kWallLayer = 7;

    void Update() override {
        if (!IsAlive()) {
            return;
        }
        FindEnemyTarget();
        if (IsEnemyInRange()) {
            StartAttackLoop();
        }
    }

    // A dummy at `at` hitting `damage` once a second within `range`: a 1 x 2 x 1 body on the enemy
    // layer that crosses the height sight rays run at, and a detection sphere of 5 m.
    static EnemyDummy& Place(engine::Scene& scene, const glm::vec3& at, float damage, float range) {
        auto stats = std::make_shared<CharacterSettings>();
        stats->MaxHp = 1000000;  // the vampire's orbs must not end the test
        stats->AttackRate = 60.f;
        stats->BaseDamage = damage;
        stats->AttackRange = range;
        stats->ChaseRange = 20.f;
        engine::Node& node = scene.CreateNode("Dummy");
        node.SetActive(false);
        node.SetTag(UNIT_TAG);
        node.SetLayer(kEnemyLayer);
        node.SetPosition(at);
        auto& body = node.AddComponent<engine::BoxCollider>();
        body.SetSize({1.f, 2.f, 1.f});
        body.SetCenter({0.f, 0.5f, 0.f});
        auto& detection = node.AddComponent<engine::SphereCollider>();
        detection.SetTrigger(true);
        detection.SetRadius(5.f);
        HealthSystem& health = node.AddComponent<HealthSystem>();
        auto& dummy = node.AddComponent<EnemyDummy>();
        dummy.SetUp(engine::AssetRef<CharacterSettings>("Tests/Dummy", stats), health, ::TeamType::EnemyTeam,
                    ::TargetType::Secondary);
        dummy.SetSightLayers(1u << kPlayerLayer, 1u << kWallLayer);
        node.SetActive(true);
        return dummy;
    }
};

}  // namespace scenario_test
