/*
 * Pairs the SOLDIER kind with the resource path its template is loaded by.
 */
#pragma once

#include "level/ResourcesPath.h"
#include "level/UnitBase.h"

// The soldier (a swordsman).
class SoldierUnit : public UnitBase {
public:
    ::EnemyType EnemyType() const override { return ::EnemyType::SOLDIER; }
    std::string GetPath() const override { return ResourcesPath::SOLDIER_PATH; }
};
