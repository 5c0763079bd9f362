#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/EnemyType.h"
#include "level/UnitBase.h"

// Which template each enemy kind is made from. The kinds come from a table of unit descriptors, built
// on first use from the game's own descriptors; a kind without one (archers, so far) cannot be spawned.
class EnemyFactory {
public:
    using MakeUnit = std::function<std::unique_ptr<UnitBase>()>;

    EnemyFactory() = delete;

    static std::optional<std::string> GetEnemyPath(::EnemyType type);  // none without a descriptor
    static bool IsInitialized() { return Table().initialized; }
    static std::vector<::EnemyType> GetEnemiesByType();  // the kinds that have a descriptor, in order

    // Adds a descriptor class to the table. A second descriptor of the same kind is refused with an
    // error: which of two templates a saved level meant cannot be guessed.
    template <class Unit>
    static bool Register() {
        return Add(Unit().EnemyType(), [] { return std::unique_ptr<UnitBase>(std::make_unique<Unit>()); });
    }

private:
    struct State {
        std::map<::EnemyType, MakeUnit> EnemiesByType;
        bool initialized = false;
    };
    static State& Table();
    static void Initialize();
    static bool Add(::EnemyType type, MakeUnit make);
};
