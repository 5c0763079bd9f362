#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"

// A placeholder the tutorial's scenes may carry; it does nothing.
class FtueStep7 : public engine::Component {
public:
    static void Describe(engine::TypeInfo<FtueStep7>& /*t*/) {}
};
