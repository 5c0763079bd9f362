/*
 * Samples a running game for balancing and writes the figures as CSV. Event subscriptions keep the
 * kill and death totals, while AfterFrame adds up income on every frame and takes a full row once
 * per second of game clock. WriteCsv then writes out the rows, the seconds per level and the
 * income per minute.
 */
#include "app/BalanceReport.h"

#include <fstream>

#include "characters/Bat.h"
#include "characters/HumanEnemy.h"
#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/core/World.h"
#include "items/TransportableStorage.h"
#include "level/LevelLoader.h"
#include "player/Vampire.h"
#include "tutorial/FTUEBaseItem.h"
#include "unlockables/BloodOrb.h"
#include "unlockables/UnlockableBase.h"

namespace {

template <class T>
std::vector<T*> Active(engine::World& world) {
    std::vector<T*> found;
    world.FindComponents<T>(found);
    return found;
}

template <class T>
int CountActive(engine::World& world) {
    return static_cast<int>(Active<T>(world).size());
}

}  // namespace

BalanceReport::BalanceReport(engine::World& world, int fps) : _world(world), _fps(fps) {
    // The callbacks capture this, so the destructor has to unsubscribe both handles.
    _killHandle = GameplayEvents::CharacterDeadEvent.Subscribe(
        [this](CharacterBehaviour* character) { _kills += dynamic_cast<HumanEnemy*>(character) ? 1 : 0; });
    _deathHandle = GameplayEvents::OnPlayerDeathAction.Subscribe([this] { ++_deaths; });
}

BalanceReport::~BalanceReport() {
    GameplayEvents::CharacterDeadEvent.Unsubscribe(_killHandle);
    GameplayEvents::OnPlayerDeathAction.Unsubscribe(_deathHandle);
}

void BalanceReport::AfterFrame(long long frame) {
    // Runs before the early return, since a rise and a payment between two samples could cancel
    // out unseen.
    CountIncome(frame);
    // At 60 frames per second, frame 120 becomes second 2.
    if (frame % _fps != 0) {
        return;
    }
    const Row row = Sample(static_cast<int>(frame / _fps));
    // One row stands for one second, so counting rows per level gives its seconds.
    ++_secondsPerLevel[row.level];
    _rows.push_back(row);
}

// Money only rises when blood comes in, so each frame's rise is income, whatever is paid beside it.
void BalanceReport::CountIncome(long long frame) {
    // The first frame with a manager only sets the starting point, so money already held does not
    // count as income.
    if (!_manager) {
        _manager = _world.FindComponent<GameManager>();
        _lastMoney = _manager ? _manager->Money() : 0;
        return;
    }
    const int money = _manager->Money();
    // Subtracting 1 keeps the frame that completes a minute inside it: at 60 frames per second,
    // frame 3600 falls in minute 0 and frame 3601 in minute 1.
    const auto minute = static_cast<std::size_t>((frame - 1) / (60LL * _fps));
    if (_incomePerMinute.size() <= minute) {
        _incomePerMinute.resize(minute + 1, 0);
    }
    // Falls are skipped: money going 100, 130, 90, 95 adds 30 and 5.
    if (money > _lastMoney) {
        _incomePerMinute[minute] += money - _lastMoney;
    }
    _lastMoney = money;
}

// Whatever is not found in the world leaves its figure at 0, so a row can be taken without a
// manager, vampire, orb or loader.
BalanceReport::Row BalanceReport::Sample(int second) {
    Row row;
    row.second = second;
    row.money = _manager ? _manager->Money() : 0;
    if (const Vampire* vampire = _world.FindComponent<Vampire>()) {
        row.carried = vampire->Storage() ? vampire->Storage()->Count() : 0;
    }
    if (const BloodOrb* orb = _world.FindComponent<BloodOrb>()) {
        row.orbPile = orb->CurrentCapacity();
    }
    row.bats = CountActive<Bat>(_world);
    if (const LevelLoader* loader = _world.FindComponent<LevelLoader>()) {
        row.level = loader->LevelIndex();
    }
    for (const FTUEBaseItem* step : Active<FTUEBaseItem>(_world)) {
        row.tutorialStep += step->FTUEState() == FTUEState::UnLocked ? 1 : 0;
    }
    for (const UnlockableBase* unlockable : Active<UnlockableBase>(_world)) {
        row.unlocks += unlockable->CurrentState() == UnlockableState::Unlocked ? 1 : 0;
    }
    row.kills = _kills;
    row.deaths = _deaths;
    return row;
}

// The folder must exist already, as ofstream creates files but no folders.
std::string BalanceReport::WriteCsv(const std::filesystem::path& folder) const {
    std::ofstream perSecond(folder / "per_second.csv");
    perSecond << "second,money,carried,orb_pile,bats,level,tutorial_step,unlocks,kills,deaths\n";
    for (const Row& r : _rows) {
        perSecond << r.second << ',' << r.money << ',' << r.carried << ',' << r.orbPile << ',' << r.bats
                  << ',' << r.level << ',' << r.tutorialStep << ',' << r.unlocks << ',' << r.kills << ','
                  << r.deaths << '\n';
    }
    std::ofstream levels(folder / "levels.csv");
    levels << "level,seconds\n";
    for (const auto& [level, seconds] : _secondsPerLevel) {
        levels << level << ',' << seconds << '\n';
    }
    std::ofstream income(folder / "income.csv");
    income << "minute,blood_income\n";
    for (std::size_t minute = 0; minute < _incomePerMinute.size(); ++minute) {
        // Minutes are indexed from 0 and written from 1.
        income << minute + 1 << ',' << _incomePerMinute[minute] << '\n';
    }
    for (const auto* file : {&perSecond, &levels, &income}) {
        if (!file->good()) {
            return "cannot write the report's CSV files into " + folder.string();
        }
    }
    return {};
}
