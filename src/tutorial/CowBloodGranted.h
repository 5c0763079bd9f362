#pragma once

#include "engine/content/TypeInfo.h"
#include "tutorial/FTUEBaseItem.h"

class Cow;

// Done at the first drink from its cow after it is shown.
class CowBloodGranted : public FTUEBaseItem {
public:
    void Show() override;
    void CompleteFTUE() override;

    void Start() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<CowBloodGranted>& t);

private:
    void OnBloodGranted();
    void ListenToCow(bool listen);

    engine::Ref<Cow> cow;
    bool _listening = false;
};
