#pragma once

#include <string>

// The text that shows what an unlockable still costs; the UI toolkit's text element stands behind it.
class IPriceTag {
public:
    virtual ~IPriceTag() = default;
    virtual void SetText(const std::string& text) = 0;
};
