/*
 * Polls the storage and writes the number from CurrentCapacity() into the label, with no event
 * involved. If either reference is empty, the label keeps its last text.
 */
#include "presentation/PlayerMoneyDisplay.h"

#include <string>

#include "items/Transportable.h"
#include "items/TransportableStorage.h"

void PlayerMoneyDisplay::FixedUpdate() {
    engine::Text* text = _text.Get();
    TransportableStorage* storage = _transportableStorage.Get();
    if (text && storage) {
        text->SetText(std::to_string(storage->CurrentCapacity()));
    }
}

void PlayerMoneyDisplay::Describe(engine::TypeInfo<PlayerMoneyDisplay>& t) {
    t.Field("_text", &PlayerMoneyDisplay::_text)
        .Field("_transportableStorage", &PlayerMoneyDisplay::_transportableStorage);
}
