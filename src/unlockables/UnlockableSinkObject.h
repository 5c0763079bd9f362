#pragma once

#include <cstdint>
#include <string>

#include "engine/content/TypeInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "presentation/IProgressBar.h"
#include "unlockables/UnlockableObject.h"

class TransportableStorage;

// An unlockable filled up item by item instead of paid at once: every item sunk into its storage
// counts one towards the price, the count is saved under the sink's own key, and the sink opens when
// the count reaches the price.
//
// The storage's capacity is kept at what the sink still lacks, so that transfers start no flight
// once the items delivered and those in the air cover the price; the storage must therefore take its
// capacity from `_maxCapacity`, not from a stat.
class UnlockableSinkObject : public UnlockableObject, public IProgressBar {
public:
    engine::Event<> OnUnlocked;  // when the sink opens, before its state says so

    void Unlock() override;
    bool CanUnlock() override;
    void SetUnlockState(UnlockableState state) override;
    engine::Event<float, float>& OnProgressEvent() override { return ProgressBar; }
    engine::Event<>& OnReset() override;  // not provided: throws std::logic_error

    int CollectedResources() const { return _collectedResources; }
    int RemainingResources() const;

    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<UnlockableSinkObject>& t);

private:
    void OnSinkAdded(int sinkCount);
    void ShowProgress();
    void LimitStorage();
    bool HasSaveKey() const;

    engine::Ref<TransportableStorage> _storage;
    std::string _id;  // save key of the delivered count; not the unlockable id
    std::int32_t _collectedResources = 0;
    engine::Event<float, float> ProgressBar;
};
