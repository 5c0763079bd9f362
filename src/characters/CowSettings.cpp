/*
 * Checks cow settings and reports the first unusable field, in the order health, drink wait,
 * regrowth time. Each refusal goes through one helper, whose result becomes the result of the
 * whole check.
 */
#include "characters/CowSettings.h"

#include <cmath>
#include <string>

#include "engine/content/ReadContext.h"

namespace {

// The scope must be open when Fail is called, so that the message is tied to the field.
bool Refuse(engine::ReadContext& context, const char* field, const std::string& message) {
    engine::ReadContext::Scope scope(context, field);
    return context.Fail(message);
}

}  // namespace

bool CowSettings::Validate(engine::ReadContext& context) const {
    if (MaxHp <= 0) {
        return Refuse(context, "MaxHp", "expected a health above 0, got " + std::to_string(MaxHp));
    }
    // Written as a negated comparison because NaN fails every comparison and would slip past a
    // plain "below 0" test; infinity needs the second test.
    if (!(DamageWaitTime >= 0.f) || !std::isfinite(DamageWaitTime)) {
        return Refuse(context, "DamageWaitTime",
                      "expected seconds of 0 or more, got " + std::to_string(DamageWaitTime));
    }
    if (!(RespawnTIme >= 0.f) || !std::isfinite(RespawnTIme)) {
        return Refuse(context, "RespawnTIme",
                      "expected seconds of 0 or more, got " + std::to_string(RespawnTIme));
    }
    return true;
}

void CowSettings::Describe(engine::TypeInfo<CowSettings>& t) {
    t.Field("MaxHp", &CowSettings::MaxHp)
        .Field("DamageWaitTime", &CowSettings::DamageWaitTime)
        .Field("RespawnTIme", &CowSettings::RespawnTIme);
}
