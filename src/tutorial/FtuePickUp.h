#pragma once

#include "tutorial/FtueItemStep.h"

// Done when the player takes an item.
class FtuePickUp : public FtueItemStep {
public:
    FtuePickUp();

    static void Describe(engine::TypeInfo<FtuePickUp>& t);
};
