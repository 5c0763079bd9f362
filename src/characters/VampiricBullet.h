#pragma once

#include "characters/Bullet.h"
#include "engine/content/TypeInfo.h"

// A bullet whose hit on an opponent heals the vampire (once per hit, through the heal broadcast).
class VampiricBullet : public Bullet {
public:
    static void Describe(engine::TypeInfo<VampiricBullet>& t) { t.Base<Bullet>(); }

protected:
    void OnBulletCollision(engine::Collider& other) override;
};
