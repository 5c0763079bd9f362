/*
 * Keeps one table from enemy kind to a maker of its descriptor. Path lookups, kind listings and
 * registrations first fill in the game's own kinds, so a Register call from elsewhere comes second
 * to them. A path is read from a descriptor made just for that call.
 */
#include "level/EnemyFactory.h"

#include "engine/core/Log.h"
#include "level/ArchMageUnit.h"
#include "level/BruteUnit.h"
#include "level/PeasantUnit.h"
#include "level/SoldierUnit.h"

EnemyFactory::State& EnemyFactory::Table() {
    static State state;
    return state;
}

// The game's descriptors. A new kind of enemy is one more line here.
void EnemyFactory::Initialize() {
    State& state = Table();
    if (state.initialized) {
        return;
    }
    // Set before the Register calls: each goes through Add, which calls Initialize again and would
    // otherwise recurse without end.
    state.initialized = true;
    Register<PeasantUnit>();
    Register<SoldierUnit>();
    Register<BruteUnit>();
    Register<ArchMageUnit>();
}

bool EnemyFactory::Add(::EnemyType type, MakeUnit make) {
    Initialize();
    // try_emplace leaves an existing entry untouched, so the first descriptor of a kind wins.
    auto [entry, added] = Table().EnemiesByType.try_emplace(type, std::move(make));
    if (!added) {
        engine::LogError("EnemyFactory: enemy kind " + std::to_string(static_cast<int>(type)) +
                         " already has a descriptor; the second one is not used");
    }
    return added;
}

std::optional<std::string> EnemyFactory::GetEnemyPath(::EnemyType type) {
    Initialize();
    const auto found = Table().EnemiesByType.find(type);
    if (found == Table().EnemiesByType.end()) {
        return std::nullopt;
    }
    return found->second()->GetPath();
}

std::vector<::EnemyType> EnemyFactory::GetEnemiesByType() {
    Initialize();
    std::vector<::EnemyType> kinds;
    for (const auto& [type, make] : Table().EnemiesByType) {
        kinds.push_back(type);
    }
    return kinds;
}
