/*
 * Looks for a text on its own object when no label is set, and does nothing if there is none.
 */
#include "presentation/PriceTag.h"

void PriceTag::SetText(const std::string& text) {
    if (!_text) {
        _text = GetComponent<engine::Text>();
    }
    if (engine::Text* label = _text.Get()) {
        label->SetText(text);
    }
}
