#pragma once

#include "tutorial/FtueItemStep.h"

// Done when the player gives an item away.
class FtueDrop : public FtueItemStep {
public:
    FtueDrop();

    static void Describe(engine::TypeInfo<FtueDrop>& t);
};
