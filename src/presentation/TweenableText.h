#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

// A number shown through a format text, where "{0}" stands for the value as a whole number.
class TweenableText {
public:
    explicit TweenableText(engine::Text* text, std::string baseText = "{0}")
        : _text(text), _baseText(std::move(baseText)) {}

    float GetCurrent() const { return _value; }
    void SetCurrent(float value);

private:
    engine::Ref<engine::Text> _text;
    std::string _baseText;
    float _value = 0.f;
};

// The value as a whole number, halves away from zero, no separators: 249.5 is "250".
std::string FormatWhole(float value);
