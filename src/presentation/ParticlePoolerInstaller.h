#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Object.h"
#include "engine/di/Installer.h"

class ParticlePooler;

// Binds the scene's effect pooler for the effect manager and the tutorial steps.
class ParticlePoolerInstaller : public engine::di::SceneInstaller {
public:
    void InstallBindings(engine::di::Container& container) override;

    static void Describe(engine::TypeInfo<ParticlePoolerInstaller>& t);

private:
    engine::Ref<ParticlePooler> _particlePooler;
};
