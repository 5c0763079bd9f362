#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "items/IItemStorage.h"

class StatManager;

// A counted storage whose room follows the "offload_storage" stat, or is practically unlimited.
class OffloadArea : public engine::LogicComponent, public CountedItemStorage {
public:
    static constexpr const char* STAT_ID = "offload_storage";
    static constexpr int kUnlimitedCapacity = 9999;

    void Construct(StatManager& statManager);
    void UpdateStats();
    int CalculateCapacity() const;

    // Takes the count and the type; the capacity always comes from the stat.
    void InitializeStorage(int maxCapacity, int currentCapacity, ::ItemType itemType) override;
    bool AddItem() override;  // refuses once the capacity is reached

    IItemStorage* Storage() const { return _storageRef.Get(); }  // kept for the editor, not read

    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<OffloadArea>& t);

private:
    int capacity = 3;                       // negative: unlimited; otherwise only selects the stat
    engine::Ref<StatManager> _statManager;  // a scene service; may go first when the scene ends
    engine::Ref<IItemStorage> _storageRef;
};
