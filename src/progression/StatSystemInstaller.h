#pragma once

#include "engine/content/AssetRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Object.h"
#include "engine/di/Installer.h"
#include "progression/StatDataBase.h"
#include "progression/StatManager.h"

// Binds the scene's stat database and stat manager, so that every component asking for either gets
// these two.
class StatSystemInstaller : public engine::di::SceneInstaller {
public:
    void InstallBindings(engine::di::Container& container) override;

    static void Describe(engine::TypeInfo<StatSystemInstaller>& t);

private:
    engine::AssetRef<StatDataBase> _statDataBase;
    engine::Ref<StatManager> _statManager;
};
