/*
 * Tells code that holds a UnitBase which enemy type and resource path apply.
 */
#pragma once

#include "level/ResourcesPath.h"
#include "level/UnitBase.h"

// The arch-mage.
class ArchMageUnit : public UnitBase {
public:
    ::EnemyType EnemyType() const override { return ::EnemyType::ARCH_MAGE; }
    std::string GetPath() const override { return ResourcesPath::ARCH_MAGE_PATH; }
};
