#pragma once

#include "native/HapticImpactType.h"

// The impact operation of the device's haptics façade, the one the gameplay uses.
class IHapticImpact {
public:
    virtual ~IHapticImpact() = default;
    virtual void HapticImpact(HapticImpactType type) = 0;  // may throw when the device refuses
};
