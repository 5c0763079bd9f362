/*
 * Ties the BRUTE kind to its template path; EnemyFactory makes short-lived instances to read both.
 */
#pragma once

#include "level/ResourcesPath.h"
#include "level/UnitBase.h"

// The brute.
class BruteUnit : public UnitBase {
public:
    ::EnemyType EnemyType() const override { return ::EnemyType::BRUTE; }
    std::string GetPath() const override { return ResourcesPath::BRUTE_PATH; }
};
