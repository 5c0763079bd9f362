#pragma once

#include "engine/core/Event.h"

// Something that fills up (a sink being paid, a cow growing back), for the progress ring to follow.
class IProgressBar {
public:
    virtual ~IProgressBar() = default;
    virtual engine::Event<float, float>& OnProgressEvent() = 0;  // (target amount, current amount)
    virtual engine::Event<>& OnReset() = 0;                      // the filling started over
};
