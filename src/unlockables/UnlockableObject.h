#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Object.h"
#include "unlockables/IPriceTag.h"
#include "unlockables/UnlockableBase.h"

namespace engine {
class Node;
}

// An unlockable that shows its state: the open content, the closed look with its price, or nothing.
class UnlockableObject : public UnlockableBase {
public:
    void SetUnlockState(UnlockableState state) override;
    engine::Node* UnlockedObject() const { return unlockedObject.Get(); }  // shown when open
    engine::Node* LockedObject() const { return lockedObject.Get(); }      // shown when closed; may be null

    static void Describe(engine::TypeInfo<UnlockableObject>& t);

protected:
    void ShowPrice(int price);  // on the price tag, when there is one

private:
    engine::Ref<engine::Node> unlockedObject;
    engine::Ref<engine::Node> lockedObject;  // optional
    engine::Ref<IPriceTag> _priceTag;        // optional
};
