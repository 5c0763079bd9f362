#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/FrameObserver.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class World;
}
class GameManager;

// What a balancing run shows of the game, once a second of game clock: the money, what the vampire
// carries, the blood orb's pile, the bats, the levels completed, the tutorial steps done, the things
// unlocked, the enemies killed and the vampire's deaths; besides, the seconds spent on each level and
// the blood that came in each minute (every rise of the money counted, whatever was paid meanwhile).
class BalanceReport final : public FrameObserver {
public:
    struct Row {
        int second = 0;
        int money = 0;
        int carried = 0;
        int orbPile = 0;
        int bats = 0;
        int level = 0;         // levels completed so far
        int tutorialStep = 0;  // tutorial steps done
        int unlocks = 0;
        int kills = 0;
        int deaths = 0;
    };

    BalanceReport(engine::World& world, int fps);
    ~BalanceReport() override;
    BalanceReport(const BalanceReport&) = delete;
    BalanceReport& operator=(const BalanceReport&) = delete;

    void BeforeFrame(long long /*frame*/, bool /*last*/) override {}
    void AfterFrame(long long frame) override;
    void RunEnded(long long /*frames*/) override {}

    const std::vector<Row>& Rows() const { return _rows; }
    const std::map<int, int>& SecondsPerLevel() const { return _secondsPerLevel; }
    const std::vector<int>& IncomePerMinute() const { return _incomePerMinute; }

    // The CSV files into `folder`: "per_second.csv", "levels.csv", "income.csv". Empty, or what could
    // not be written.
    std::string WriteCsv(const std::filesystem::path& folder) const;

private:
    Row Sample(int second);
    void CountIncome(long long frame);

    engine::World& _world;
    int _fps;
    engine::Ref<GameManager> _manager;  // the game scene's, found again after each reload
    int _lastMoney = 0;
    int _kills = 0;
    int _deaths = 0;
    engine::EventHandle _killHandle;
    engine::EventHandle _deathHandle;
    std::vector<Row> _rows;
    std::map<int, int> _secondsPerLevel;
    std::vector<int> _incomePerMinute;
};
