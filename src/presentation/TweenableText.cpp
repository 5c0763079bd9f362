/*
 * Keeps the raw float and rebuilds the label from the format text on each set, so rounding stays
 * out of the stored value.
 */
#include "presentation/TweenableText.h"

#include <cmath>

std::string FormatWhole(float value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    return std::to_string(std::llround(static_cast<double>(value)));
}

void TweenableText::SetCurrent(float value) {
    _value = value;
    engine::Text* text = _text.Get();
    if (!text) {
        return;
    }
    const std::string number = FormatWhole(value);
    std::string shown = _baseText;
    // The search resumes after the inserted digits; 249.5 turns "{0}/{0}" into "250/250".
    for (std::size_t at = shown.find("{0}"); at != std::string::npos;
         at = shown.find("{0}", at + number.size())) {
        shown.replace(at, 3, number);
    }
    text->SetText(std::move(shown));
}
