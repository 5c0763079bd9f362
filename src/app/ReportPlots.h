#pragma once

#include <filesystem>
#include <string>

// The balancing report's pictures, drawn by gnuplot from the report's CSV files in the same folder:
// "economy.png" (money, carried, orb pile), "progress.png" (levels, tutorial steps, unlocks, bats),
// "combat.png" (kills, deaths), "income.png" (blood per minute) and "levels.png" (seconds per level).
// The script it runs is left beside them as "plots.gp", for drawing them again by hand, and what
// gnuplot said as "plots.log".
class ReportPlots {
public:
    static constexpr const char* kScript = "plots.gp";

    static std::string Script();  // the gnuplot script; it reads and writes the folder it runs in
    // Writes the script into `folder` and runs gnuplot there. Empty, or one line saying what failed.
    static std::string Draw(const std::filesystem::path& folder);
};
