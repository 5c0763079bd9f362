#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/sequence/Sequence.h"
#include "tutorial/FTUEBaseItem.h"

namespace engine {
class Node;
}

// Done when an upgrade is bought, or a while after a shop slot asks for it through `UpdateSlot`.
class FtueShop : public FTUEBaseItem {
public:
    static constexpr float kSlotSeconds = 3.f;

    void Show() override;
    void Hide() override;
    void CompleteFTUE() override;
    void UpdateSlot();  // completes the step `kSlotSeconds` later

    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<FtueShop>& t);

private:
    void OnUpgrade();
    engine::Sequence Co_CompleteLater();

    engine::Ref<engine::Node> _finger;  // the pointing hand of the shop's art; the steps leave it alone
};
