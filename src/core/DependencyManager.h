#pragma once

#include <memory>
#include <string>

#include "engine/content/AssetRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Object.h"
#include "engine/di/Installer.h"
#include "progression/StatDataBase.h"

namespace Ostravine::GameName {
class ItemDatabase;
}
namespace Ostravine::Native {
class HapticManager;
}
class FTUEController;
class FTUESaveSystem;
class GameManager;
class InputSystem;
class LevelManager;
class ParticlePooler;
class StatManager;
class UINavigationController;

// The game scene's one installer: it binds the scene's shared single instances, each named by an
// editor reference, so that every component of the scene meets the same input, managers, catalogues,
// effect pooler, screen stack and tutorial, and one haptics façade of its own, made here with haptics
// on and the driver the façade picks for the platform.
//
// A reference left unset is an error naming the installer's node and the field; that type stays
// unbound, so that injection also names each component that needed it, and the rest is bound.
class DependencyManager : public engine::di::SceneInstaller {
public:
    void InstallBindings(engine::di::Container& container) override;

    static void Describe(engine::TypeInfo<DependencyManager>& t);

private:
    template <class T>
    void BindReference(engine::di::Container& container, T* instance, const char* field) const;

    engine::Ref<InputSystem> _inputSystem;
    engine::Ref<GameManager> _gameManager;
    engine::Ref<StatManager> _statManager;
    engine::AssetRef<StatDataBase> _statDataBase;
    engine::Ref<LevelManager> _levelManager;
    std::string _itemDataBase;  // resource path of the catalogue asset, read when the bindings are made
    engine::Ref<ParticlePooler> _particlePooler;
    engine::Ref<UINavigationController> _uiNavigationController;
    engine::Ref<FTUEController> _ftueController;
    engine::Ref<FTUESaveSystem> _ftueSaveSystem;
    std::shared_ptr<const Ostravine::GameName::ItemDatabase> _loadedItemDataBase;
};
