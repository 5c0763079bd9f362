#pragma once

#include <string>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "unlockables/IPriceTag.h"

// What an unlockable still costs, written into a label: a world-space text over a building, or any
// text of a screen. Without a label of its own it writes into the text on its object.
class PriceTag : public engine::Component, public IPriceTag {
public:
    void SetText(const std::string& text) override;

    static void Describe(engine::TypeInfo<PriceTag>& t) { t.Field("_text", &PriceTag::_text); }

private:
    engine::Ref<engine::Text> _text;
};
