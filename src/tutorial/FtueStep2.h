#pragma once

#include "engine/content/TypeInfo.h"
#include "tutorial/FTUEBaseItem.h"

namespace engine {
class Collider;
}
class UnlockableSinkObject;

// Done when its sink opens. A sink that is open already when the step comes (paid while an earlier
// step was current) would never announce it again, so the step is then done at once, without showing.
class FtueStep2 : public FTUEBaseItem {
public:
    void Show() override;
    void CompleteFTUE() override;

    void Start() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<FtueStep2>& t);

private:
    void OnUnlocked();
    void ListenToSink(bool listen);

    engine::Ref<UnlockableSinkObject> _unlockable;
    bool _listening = false;
};
