#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

class TransportableStorage;

// How many items the vampire carries, written every physics step.
class PlayerMoneyDisplay : public engine::LogicComponent {
public:
    void FixedUpdate() override;

    static void Describe(engine::TypeInfo<PlayerMoneyDisplay>& t);

private:
    engine::Ref<engine::Text> _text;
    engine::Ref<TransportableStorage> _transportableStorage;
};
