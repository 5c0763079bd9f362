/*
 * Keeps a cached capacity for a counted storage and refuses items once the count reaches it. The
 * cache is refreshed on injection, on each stat change, when the storage is initialised and at
 * start, so AddItem compares two integers without reading the stat. Teardown drops the
 * subscription made at injection.
 */
#include "items/OffloadArea.h"

#include "engine/core/MathUtils.h"
#include "progression/StatManager.h"

void OffloadArea::Construct(StatManager& statManager) {
    _statManager = &statManager;
    statManager.OnStatsChanged.Subscribe(this, &OffloadArea::UpdateStats);
    UpdateStats();
}

void OffloadArea::UpdateStats() {
    _maxCapacity = CalculateCapacity();
}

int OffloadArea::CalculateCapacity() const {
    if (capacity < 0) {
        return kUnlimitedCapacity;
    }
    const StatManager* stats = _statManager.Get();
    // Without a stat manager the last cached capacity stands.
    if (!stats) {
        return _maxCapacity;
    }
    const SimpleStat stat = stats->GetSimpleStat(STAT_ID);
    // Ties go to the even number: base 4 plus bonus 0.5 gives 4, while 5 plus 0.5 gives 6.
    return engine::RoundHalfToEven(stat.BaseValue + stat.BonusValue);
}

void OffloadArea::InitializeStorage(int, int currentCapacity, ::ItemType itemType) {
    _currentCapacity = currentCapacity;
    _defaultItemType = itemType;
    UpdateStats();
}

bool OffloadArea::AddItem() {
    if (_maxCapacity >= 0 && _currentCapacity >= _maxCapacity) {
        return false;
    }
    return CountedItemStorage::AddItem();
}

void OffloadArea::Start() {
    UpdateStats();
}

void OffloadArea::OnDestroy() {
    if (StatManager* stats = _statManager.Get()) {
        stats->OnStatsChanged.Unsubscribe(this, &OffloadArea::UpdateStats);
    }
}

void OffloadArea::Describe(engine::TypeInfo<OffloadArea>& t) {
    t.Field("capacity", &OffloadArea::capacity)
        .Field("defaultItemType", &OffloadArea::_defaultItemType)
        .Field("Storage", &OffloadArea::_storageRef)
        .Inject(&OffloadArea::Construct);
}
