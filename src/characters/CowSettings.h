#pragma once

#include <cstdint>

#include "engine/content/TypeInfo.h"

namespace engine {
class ReadContext;
}

// How a cow of the base lives: how much it holds, how often the vampire may drink, how long it takes
// to grow back. Shared by every cow that names it.
struct CowSettings {
    std::int32_t MaxHp = 10;     ///< Health of a full cow. [Limit: > 0]
    float DamageWaitTime = 1.f;  ///< Seconds of contact between two drinks of the vampire. [Limit: >= 0]
    float RespawnTIme = 30.f;    ///< Seconds from a cow's death until it is full again. [Limit: >= 0]

    // A cow that cannot be hurt, or whose timers run backwards, is refused with the field at fault.
    bool Validate(engine::ReadContext& context) const;

    static void Describe(engine::TypeInfo<CowSettings>& t);
};
