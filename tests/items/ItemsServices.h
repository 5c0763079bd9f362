#pragma once

#include <memory>

#include "engine/content/AssetLoader.h"
#include "engine/content/TypeInfo.h"
#include "engine/di/Installer.h"
#include "items/ItemDatabase.h"

namespace items_test {

// Binds what the items code is injected with, as the composition root does: the catalogue the test
// wrote under "Items/Database".
class ItemsServices : public engine::di::SceneInstaller {
public:
    void InstallBindings(engine::di::Container& container) override {
        auto database = engine::LoadAsset<Ostravine::GameName::ItemDatabase>("Items/Database");
        _database = database ? database.Value() : nullptr;
        container.BindInstance(const_cast<Ostravine::GameName::ItemDatabase&>(*_database));
    }
    static void Describe(engine::TypeInfo<ItemsServices>&) {}

private:
    std::shared_ptr<const Ostravine::GameName::ItemDatabase> _database;
};

}  // namespace items_test
