#pragma once

#include "engine/content/TypeInfo.h"
#include "tutorial/FTUEBaseItem.h"

class UnlockableSinkObject;

// Done when its sink opens; it stops listening to the sink as it completes. A sink that is open already
// when the step comes would never announce it again, so the step is then done at once, without showing.
class FtueStep6 : public FTUEBaseItem {
public:
    void Show() override;
    void CompleteFTUE() override;

    void Start() override;
    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<FtueStep6>& t);

private:
    void OnUnlocked();
    void ListenToSink(bool listen);

    engine::Ref<UnlockableSinkObject> _unlockable;
    bool _listening = false;
};
