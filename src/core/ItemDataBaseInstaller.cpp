/*
 * Loads the item catalogue from a resource path and binds it, or binds an empty one, so that an
 * ItemDatabase can be injected either way. The static half takes its path and installer name as
 * arguments and uses no member, so another installer can share it.
 */
#include "core/ItemDataBaseInstaller.h"

#include "engine/content/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "items/ItemDatabase.h"

using Ostravine::GameName::ItemDatabase;

void ItemDataBaseInstaller::InstallBindings(engine::di::Container& container) {
    // Kept in a member because the container is given only a reference to the loaded catalogue.
    _loadedDataBase = BindCatalogue(container, _itemDataBase,
                                    "ItemDataBaseInstaller on " + GetNode().Name() + ": _itemDataBase");
}

std::shared_ptr<const ItemDatabase> ItemDataBaseInstaller::BindCatalogue(engine::di::Container& container,
                                                                         const std::string& resourcePath,
                                                                         const std::string& installer) {
    auto loaded = engine::LoadAsset<ItemDatabase>(resourcePath);
    if (!loaded) {
        engine::LogError(
            installer + " \"" + resourcePath +
            "\" cannot be read, the scene goes on with an empty catalogue: " + loaded.Error().ToString());
        container.Emplace<ItemDatabase>();
        // Null leaves the caller nothing to keep alive.
        return nullptr;
    }
    // The catalogue is only read, but its users take it by plain reference.
    container.BindInstance(const_cast<ItemDatabase&>(*loaded.Value()));
    return loaded.Value();
}

void ItemDataBaseInstaller::Describe(engine::TypeInfo<ItemDataBaseInstaller>& t) {
    t.Field("_itemDataBase", &ItemDataBaseInstaller::_itemDataBase);
}
