/*
 * Moves single items into and out of a bound storage and reports each attempt. A successful move
 * changes the storage first, then raises the receiver's or extractor's event, then calls the
 * callback; a refusal goes straight to the callback. Having no storage counts as a refusal.
 */
#include "items/IItemExtractor.h"
#include "items/IItemReceiver.h"

namespace {
// Calling an empty std::function throws, hence the test.
void Tell(const ItemResultCallback& success, bool ok) {
    if (success) {
        success(ok);
    }
}
}  // namespace

bool ItemReceiver::CanReceiveItem(::ItemType itemType) const {
    const IItemStorage* storage = _storage.Get();
    // With a maximum of 5, a count of 4 still accepts and 5 refuses.
    return storage && itemType == storage->GetItemType() &&
           storage->CurrentCapacity() < storage->MaxCapacity();
}

bool ItemReceiver::ReceiveItem(::ItemType itemType, const ItemResultCallback& success) {
    if (!CanReceiveItem(itemType)) {
        Tell(success, false);
        return false;
    }
    const bool ok = _storage->AddItem();
    if (ok) {
        _onItemReceive.Raise();
    }
    Tell(success, ok);
    return ok;
}

::ItemType ItemExtractor::AcceptedItemType() const {
    const IItemStorage* storage = _storage.Get();
    return storage ? storage->GetItemType() : ::ItemType::Size;
}

bool ItemExtractor::CanExtractItem() const {
    const IItemStorage* storage = _storage.Get();
    return storage && storage->CurrentCapacity() > 0;
}

bool ItemExtractor::ExtractItem(const ItemResultCallback& success) {
    IItemStorage* storage = _storage.Get();
    // No CanExtractItem check is needed first, because RemoveItem itself reports an empty storage.
    const bool ok = storage && storage->RemoveItem();
    if (ok) {
        _onItemExtract.Raise();
    }
    Tell(success, ok);
    return ok;
}
