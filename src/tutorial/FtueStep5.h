#pragma once

#include "engine/content/TypeInfo.h"
#include "tutorial/FTUEBaseItem.h"

class Cow;

// Done when a cow is drained dry next to the vampire; a step whose cow is dry already by the time it
// comes is done at once, without showing.
class FtueStep5 : public FTUEBaseItem {
public:
    void Show() override;
    void CompleteFTUE() override;

    void Start() override;
    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<FtueStep5>& t);

private:
    void OnCowUnlocked();

    engine::Ref<Cow> cow;
};
