#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "items/IItemStorage.h"
#include "items/StorageRenderer.h"
#include "items/TransportableStorage.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
namespace engine {
class Node;
}
class GameManager;

// The counted blood the vampire collects. Each unit is announced as ItemAdded; the renderer bound to
// this storage answers with one blood model handed to the vampire's stack, so the stack on its back
// grows by one item per unit.
class VampireStorage : public engine::LogicComponent, public CountedItemStorage {
public:
    static constexpr const char* VAMPIRE_STORAGE = "vampire_storage_blood_";
    // Bound to its renderer before the vampire rebuilds the saved stack through that renderer.
    static constexpr int kExecutionOrder = -90;

    void Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem);
    void OnCollect(engine::Node* collected);  // a cow's blood or a collectable; the object is not read
    void AddBlood(int amount);                // the stack's new count, remembered and saved
    void RemoveBlood() {}                     // blood leaves through the stack, never through here
    void DebugAddBlood();                     // one unit, no haptics: releasing B on a keyboard

    int SavedCount() const { return count; }
    bool IsBackFull() const;  // the stack it fills has no room left: blood granted now would be lost

    void OnActivate() override;
    void OnDeactivate() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<VampireStorage>& t);

private:
    engine::Ref<GameManager> _gameManager;  // kept for the editor, not read
    engine::Ref<IItemStorage> _storageRef;  // kept for the editor, not read
    engine::Ref<TransportableStorage> _storage;
    engine::Ref<StorageRenderer> _storageRenderer;
    int _spawnNumberOfItems = 3;  // editor values this storage does not use
    bool _spawnCollectable = false;
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;  // project scope: outlives the scene
    int count = 0;
};

// Rebuilds the carried stack after loading, through the renderer, one blood model per saved item.
class VampireStorageHelper : public engine::Component {
public:
    void ResetStorageAmount(int count);

    static void Describe(engine::TypeInfo<VampireStorageHelper>& t);

private:
    engine::Ref<StorageRenderer> _storage;
};
