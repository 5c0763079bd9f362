#pragma once

#include <string>

#include "level/EnemyType.h"

// What the enemy factory knows of one spawnable kind: which kind it is and where its template lies.
class UnitBase {
public:
    virtual ~UnitBase() = default;
    virtual ::EnemyType EnemyType() const = 0;
    virtual std::string GetPath() const = 0;
};
