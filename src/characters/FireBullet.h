#pragma once

#include "characters/Bullet.h"
#include "engine/content/TypeInfo.h"

// A bullet whose hit on an opponent leaves a burst of fire where it struck.
class FireBullet : public Bullet {
public:
    static void Describe(engine::TypeInfo<FireBullet>& t) { t.Base<Bullet>(); }

protected:
    void OnBulletCollision(engine::Collider& other) override;
};
