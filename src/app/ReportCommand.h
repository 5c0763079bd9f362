#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What `nightfarm report --minutes M OUT_DIR` asks: a headless run of M game minutes from a new
// player's save, measured every second into OUT_DIR's CSV files and plots.
struct ReportCommand {
    double minutes = 0.0;               ///< Game minutes to play. [Limit: > 0]
    std::string outDir;                 ///< Folder of the CSV files, the plots and the run's data; created.
    std::optional<std::uint64_t> seed;  ///< Seed of the run; a fresh one (logged) when absent.
    std::string inputFile;              ///< Touches to play; empty: none.
};
