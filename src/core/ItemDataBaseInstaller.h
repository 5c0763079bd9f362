#pragma once

#include <memory>
#include <string>

#include "engine/content/TypeInfo.h"
#include "engine/di/Installer.h"

namespace Ostravine::GameName {
class ItemDatabase;
}

// Binds the item catalogue, for scenes that do without the main installer.
//
// The catalogue is read when the bindings are made rather than as an asset reference of the scene,
// so that a broken catalogue is reported and leaves an empty one instead of stopping the whole scene.
class ItemDataBaseInstaller : public engine::di::SceneInstaller {
public:
    void InstallBindings(engine::di::Container& container) override;

    // Binds the catalogue at `resourcePath`, or, when it cannot be read, an empty one owned by the
    // container, with an error naming `installer`. Returns the catalogue read, which the caller keeps
    // alive for as long as the container.
    static std::shared_ptr<const Ostravine::GameName::ItemDatabase> BindCatalogue(
        engine::di::Container& container, const std::string& resourcePath, const std::string& installer);

    static void Describe(engine::TypeInfo<ItemDataBaseInstaller>& t);

private:
    std::string _itemDataBase;  // resource path of the catalogue asset
    std::shared_ptr<const Ostravine::GameName::ItemDatabase> _loadedDataBase;
};
