/*
 * Supplies the orb tests with registered types, JSON content and a recording bullet.
 * RegisterOrbTypes has to run before content is loaded, because the files name components and
 * assets by registered type. WriteOrbItems puts the item files into a temporary asset folder, and
 * OrbItemAsset loads them back by the same paths. OrbTestBullet stands in for a real bullet and
 * keeps what the orb passes to it in public fields.
 */
#pragma once

#include <cstdint>
#include <string>

#include "characters/CharacterBehaviour.h"
#include "characters/CharactersTypes.h"
#include "engine/content/AssetRef.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "presentation/AutoDeactivate.h"
#include "presentation/PresentationTypes.h"
#include "progression/IOrbBullet.h"
#include "progression/OrbItemData.h"
#include "progression/ProgressionTypes.h"

namespace orbs_test {

// What an orb sees of a bullet, recording what it was told.
class OrbTestBullet : public engine::LogicComponent, public IOrbBullet {
public:
    void SetBonusDamage(std::int32_t bonusDamage) override { bonus = bonusDamage; }
    void SetCharacterBehaviour(CharacterBehaviour* shooter) override { owner = shooter; }
    // Readies a pooled round for its next flight. The velocity is cleared because the body may
    // still carry that of its last one. The node needs a rigid body; the timer is optional, as
    // some test templates have none.
    void Reset(Pool& returnTo, TeamType team, const engine::Node& spawn) override {
        pool = &returnTo;
        if (auto* timer = GetComponent<AutoDeactivate>()) {
            timer->SetCurrentPool(&returnTo);  // as a bullet does
        }
        side = team;
        GetNode().SetPosition(spawn.Position());
        GetNode().SetRotation(spawn.Rotation());
        Rigidbody()->SetVelocity(glm::vec3(0.f));
    }
    engine::RigidBody* Rigidbody() const override { return GetComponent<engine::RigidBody>(); }
    static void Describe(engine::TypeInfo<OrbTestBullet>&) {}

    std::int32_t bonus = 0;
    CharacterBehaviour* owner = nullptr;
    Pool* pool = nullptr;
    // Starts on the other side from the enemy shooter of the tests, so finding EnemyTeam here
    // proves that Reset was called with the shooter's team.
    TeamType side = TeamType::PlayerTeam;
};

inline void RegisterOrbTypes() {
    RegisterCharactersTypes();
    RegisterPresentationTypes();
    RegisterProgressionTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterComponentType<OrbTestBullet>("Test.OrbBullet");
}

// A round template whose root is named `name`: a weightless-by-gravity body with a trigger and a bullet.
inline std::string RoundTemplate(const std::string& name) {
    return R"({"kind": "template", "root": {"name": ")" + name + R"(", "components": [
        {"type": "RigidBody", "_useGravity": false}, {"type": "SphereCollider", "_isTrigger": true},
        {"type": "Test.OrbBullet"}, {"type": "AutoDeactivate"}, {"type": "Projectile"}]}})";
}

// The four orb items, under "Orbs/<Type>"; Default is the starting item.
inline void WriteOrbItems(const content_test::TempAssets& assets) {
    for (const char* type : {"Default", "Vampiric", "Fire", "Ice"}) {
        const bool isDefault = std::string(type) == "Default";
        // For "Fire" this writes Orbs/Fire with the sprite UI/Orbs/Fire and isDefaultItem false;
        // the sprite path is what the icon tests compare against.
        assets.Write(std::string("Orbs/") + type,
                     R"({"kind": "asset", "type": "OrbItemData", "fields": {"orbType": ")" +
                         std::string(type) + R"(", "sprite": "UI/Orbs/)" + type + R"(", "isDefaultItem": )" +
                         (isDefault ? "true" : "false") + "}}");
    }
}

// Takes the loaded value without checking for an error, so the item must have been written first.
inline engine::AssetRef<OrbItemData> OrbItemAsset(const std::string& type) {
    return engine::AssetRef<OrbItemData>::Load("Orbs/" + type).Value();
}

}  // namespace orbs_test
