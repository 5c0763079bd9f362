/*
 * Pairs the PEASANT kind with the resource path its template is loaded by.
 */
#pragma once

#include "level/ResourcesPath.h"
#include "level/UnitBase.h"

// The peasant.
class PeasantUnit : public UnitBase {
public:
    ::EnemyType EnemyType() const override { return ::EnemyType::PEASANT; }
    std::string GetPath() const override { return ResourcesPath::PEASANT_PATH; }
};
