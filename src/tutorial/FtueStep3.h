#pragma once

#include "engine/content/TypeInfo.h"
#include "tutorial/FTUEBaseItem.h"

class Base;
class Cow;

// Calling the bats: done at the whistle, and then the base sends its first bat to the step's cow. A
// step whose cow is dry already by the time it comes is done at once, without showing, and the bat is
// still sent.
class FtueStep3 : public FTUEBaseItem {
public:
    void Show() override;
    void CompleteFTUE() override;

    void Start() override;
    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<FtueStep3>& t);

private:
    void OnWhistle();

    engine::Ref<Cow> cow;
    engine::Ref<::Base> _base;
};
