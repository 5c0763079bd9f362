#pragma once

#include "engine/content/TypeInfo.h"
#include "progression/Orb.h"

// The launcher placed in content: an orb as it is.
class DefaultOrb : public Orb {
public:
    static void Describe(engine::TypeInfo<DefaultOrb>& t);
};
