#pragma once

#include "engine/content/TypeInfo.h"
#include "tutorial/FTUEBaseItem.h"

class TransportableStorage;

// Done once `_targetBlood` items have been stacked onto the watched storage while the step is current;
// items stacked before that do not count.
class FtueGoToOrb : public FTUEBaseItem {
public:
    void Show() override;
    void CompleteFTUE() override;

    void Start() override;
    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<FtueGoToOrb>& t);

private:
    void CountItem();
    void ListenToStorage(bool listen);

    engine::Ref<TransportableStorage> _transportableStorage;
    int _targetBlood = 0;   // items to stack
    int _currentBlood = 0;  // stacked so far
    bool _listening = false;
};
