/*
 * Registers the launcher with the base orb's fields, adding none.
 */
#include "progression/DefaultOrb.h"

void DefaultOrb::Describe(engine::TypeInfo<DefaultOrb>& t) {
    t.Base<Orb>();
}
