#pragma once

#include "characters/Bullet.h"
#include "engine/content/TypeInfo.h"

// The arch-mage's bullet. Besides running into characters it hits a bat of the other side that comes
// within a metre of it while inside its trigger volume, since bats have no body to run into. A bat it
// reaches both ways in one physics step is hit once.
class WizardBullet : public Bullet {
public:
    static constexpr const char* kDamageLog = "DAMAGE";
    static constexpr const char* kNoDamageLog = "No Damage";
    static constexpr float kBatReach = 1.f;  // m; a bat nearer than this is hit

    void OnContactStay(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<WizardBullet>& t) { t.Base<Bullet>(); }

protected:
    void OnBulletCollision(engine::Collider& other) override;
};
