#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/content/TemplateRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Grid.h"
#include "engine/core/Object.h"
#include "items/IItemStorage.h"
#include "items/Item.h"
#include "items/TransportableStorage.h"

namespace Ostravine::GameName {
class ItemDatabase;
}

// Shows a counted storage: one still model per counted item, in rows, columns and floors. Linked to a
// stack, it hands every model it makes to that stack, which is how counted blood becomes items that
// can be carried and paid.
class StorageRenderer : public engine::LogicComponent {
public:
    // Renderers bind before anything rebuilds a saved stack through them.
    static constexpr int kExecutionOrder = -100;

    void Construct(Ostravine::GameName::ItemDatabase& itemDatabase);
    // Binds `storage` (null disables the renderer). Binding the storage it already shows changes
    // nothing; binding another one lets go of the first.
    void Initialize(IItemStorage* storage);
    void OnStorageChanged(StorageChangeType changeType);

    void AddItem();
    void RemoveItem();
    void OnItemTypeChanged();
    void UpdateGrid(const glm::vec3& size);
    void SpawnDemoBox() { AddItem(); }
    void RemoveDemoBox() { RemoveItem(); }

    IItemStorage* Storage() const { return _storage.Get(); }
    const std::vector<engine::Ref<engine::Node>>& ItemList() const { return itemList; }
    engine::TemplateRef demoBox() const;
    int itemsPerFloor() const { return rows * cols; }
    glm::vec3 GetPosition(int index) const;

    // Editor values, for renderers built in code.
    void SetTransportableStorage(TransportableStorage* storage) { transportableStorage = storage; }
    void SetLayout(int rowCount, int colCount) {
        rows = rowCount;
        cols = colCount;
    }

    void OnDestroy() override;

    static void Describe(engine::TypeInfo<StorageRenderer>& t);

private:
    IItemStorage* OwnStorage() const;
    void LetGo();
    void ForgetModels();

    const Ostravine::GameName::ItemDatabase* _itemDatabase = nullptr;
    engine::Ref<IItemStorage> _storage;
    engine::Ref<TransportableStorage> transportableStorage;
    engine::Ref<engine::Node> overrideStorage;
    engine::Ref<engine::Grid> grid;
    int rows = 3;
    int cols = 3;
    std::vector<engine::Ref<engine::Node>> itemList;  // oldest first
    const Item* _item = nullptr;
};

// Diagnostic companion: logs every change of the storage it watches.
class StorageRendererBug : public engine::LogicComponent {
public:
    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<StorageRendererBug>& t);

private:
    void OnStorageChanged(StorageChangeType changeType);

    engine::Ref<engine::Node> overrideStorage;
    engine::Ref<IItemStorage> _watched;
};
