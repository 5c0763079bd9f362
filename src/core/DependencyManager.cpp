/*
 * Fills the scene's container from the references set on this component. Most bindings go through
 * BindReference, which logs an unset field and lets the remaining ones proceed. The item catalogue
 * takes another route, because its field is a path that has to be loaded, and the haptics object
 * is created in the container itself. Describe exposes the fields that must be filled before
 * InstallBindings runs.
 */
#include "core/DependencyManager.h"

#include "core/GameManager.h"
#include "core/ItemDataBaseInstaller.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "items/ItemDatabase.h"
#include "native/HapticManager.h"
#include "player/InputSystem.h"
#include "presentation/ParticlePooler.h"
#include "presentation/UINavigationController.h"
#include "progression/StatManager.h"
#include "tutorial/FTUEController.h"
#include "tutorial/FTUESaveSystem.h"
#include "unlockables/LevelManager.h"

void DependencyManager::InstallBindings(engine::di::Container& container) {
    BindReference(container, _inputSystem.Get(), "_inputSystem");
    BindReference(container, _gameManager.Get(), "_gameManager");
    BindReference(container, _statManager.Get(), "_statManager");
    BindReference(container, _statDataBase.Get(), "_statDataBase");
    // The returned pointer is kept in a member, so this component holds a share of the catalogue's
    // ownership beyond this call. The last argument is a label in the same form as BindReference's
    // own error text.
    _loadedItemDataBase = ItemDataBaseInstaller::BindCatalogue(
        container, _itemDataBase, "DependencyManager on " + GetNode().Name() + ": _itemDataBase");
    BindReference(container, _levelManager.Get(), "_levelManager");
    BindReference(container, _particlePooler.Get(), "_particlePooler");
    BindReference(container, _uiNavigationController.Get(), "_uiNavigationController");
    BindReference(container, _ftueController.Get(), "_ftueController");
    BindReference(container, _ftueSaveSystem.Get(), "_ftueSaveSystem");
    container.Emplace<Ostravine::Native::HapticManager>(true);
}

// T is deduced from the pointer passed in, so the declared type of the field decides what gets
// bound. The field name is typed by hand at each call and has to match the member.
template <class T>
void DependencyManager::BindReference(engine::di::Container& container, T* instance,
                                      const char* field) const {
    // This test must precede the dereference below, since BindInstance is given a reference.
    if (!instance) {
        engine::LogError("DependencyManager on " + GetNode().Name() + ": " + field + " is not set");
        return;
    }
    container.BindInstance(*instance);
}

void DependencyManager::Describe(engine::TypeInfo<DependencyManager>& t) {
    // _loadedItemDataBase is left out because InstallBindings produces it from the _itemDataBase
    // path.
    t.Field("_inputSystem", &DependencyManager::_inputSystem)
        .Field("_gameManager", &DependencyManager::_gameManager)
        .Field("_statManager", &DependencyManager::_statManager)
        .Field("_statDataBase", &DependencyManager::_statDataBase)
        .Field("_levelManager", &DependencyManager::_levelManager)
        .Field("_itemDataBase", &DependencyManager::_itemDataBase)
        .Field("_particlePooler", &DependencyManager::_particlePooler)
        .Field("_uiNavigationController", &DependencyManager::_uiNavigationController)
        .Field("_ftueController", &DependencyManager::_ftueController)
        .Field("_ftueSaveSystem", &DependencyManager::_ftueSaveSystem);
}
