#pragma once

#include "characters/Bullet.h"
#include "engine/content/TypeInfo.h"

// A bullet whose hit on an opponent leaves a crackle of frost where it struck.
class FrostBulletcs : public Bullet {
public:
    static void Describe(engine::TypeInfo<FrostBulletcs>& t) { t.Base<Bullet>(); }

protected:
    void OnBulletCollision(engine::Collider& other) override;
};
