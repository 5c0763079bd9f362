#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"

// A placeholder the tutorial's scenes may carry; it does nothing.
class FtueStep9 : public engine::Component {
public:
    static void Describe(engine::TypeInfo<FtueStep9>& /*t*/) {}
};
