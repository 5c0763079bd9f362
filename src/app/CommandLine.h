#pragma once

#include <optional>
#include <string>

#include "app/GalleryCommand.h"
#include "app/ReportCommand.h"
#include "app/RunOptions.h"
#include "app/SaveCommand.h"

// Turns the arguments of `nightfarm` into `RunOptions`. Every mistake comes back as one line
// naming the flag, for stderr, and exit code 2; `--help` comes back as the help text and code 0.
class CommandLine {
public:
    static constexpr int kUsageError = 2;  // exit code of a bad command line

    struct Result {
        bool run = false;                       // false: print `message` and exit with `exitCode`
        int exitCode = 0;                       // 0 for --help, kUsageError for a mistake
        std::string message;                    // the help text, or one error line starting "nightfarm: "
        RunOptions options;                     // filled when `run`
        std::optional<SaveCommand> save;        // `nightfarm save <verb>`: with `run`, inspect saves instead
        std::optional<GalleryCommand> gallery;  // `nightfarm gallery OUT`: with `run`, draw the sheet instead
        std::optional<ReportCommand> report;    // `nightfarm report`: with `run`, a balancing run instead
    };

    // ---- Parsing -------------------------------------------------------------------
    static Result Parse(int argc, const char* const* argv);
};
