/*
 * Writes a gnuplot script into the report folder, runs gnuplot there as a child process and waits
 * for it. The script names its CSV inputs and PNG outputs without a folder, so it works only with
 * that folder as the working directory. Failures come back as one line of text, success as an
 * empty string.
 */
#include "app/ReportPlots.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

extern char** environ;

namespace {

// A line plot of some columns of per_second.csv against the game minute.
std::string LinePlot(const char* file, const char* title, const char* columns) {
    // Titles and file names land inside single quotes and must not contain one; `columns` goes in
    // as gnuplot code.
    return std::string("set output '") + file + "'\nset title '" + title +
           "'\nset xlabel 'game minutes'\nplot " + columns + "\n";
}

std::string Series(int column, const char* name, bool last = false) {
    // Column 1 holds seconds, so 90 is plotted at minute 1.5. The series joined into one plot need
    // a comma between them and none after the final one, hence `last`.
    return "'per_second.csv' using ($1/60):" + std::to_string(column) + " with lines lw 2 title '" + name +
           "'" + (last ? "" : ", ");
}

// gnuplot, run in `folder`, with the script: no shell between, so no folder name can change the command.
std::string RunGnuplot(const std::filesystem::path& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder of the child alone. Actions run in the order added, so this must come
    // before the log is opened by its relative name.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // gnuplot's own remarks (a flat line's widened range) go beside the script, not over the bar.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "plots.log", O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // `argv` takes pointers to non-const `char`, which string literals do not give.
    char program[] = "gnuplot";
    char script[] = "plots.gp";
    char* argv[] = {program, script, nullptr};
    pid_t child = 0;
    // Looks gnuplot up on the `PATH`. The error number is the return value, not `errno`.
    const int error = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return std::string("cannot run gnuplot (scripts/setup installs it): ") + std::strerror(error);
    }
    int status = 0;
    // A signal can interrupt the wait before the child has ended; the wait is then started again.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit code, so it is tested for first and counts as a
    // failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "gnuplot failed on " + (folder / ReportPlots::kScript).string() + " (see plots.log beside it)";
    }
    return {};
}

}  // namespace

std::string ReportPlots::Script() {
    // `columnhead` makes gnuplot take the first row of each CSV as headings instead of data.
    std::string script =
        "set datafile separator ','\n"
        "set key autotitle columnhead\n"
        "set terminal pngcairo size 960,540 font 'DejaVu Sans,11'\n"
        "set grid\n"
        "set key top left\n";
    script += LinePlot("economy.png", "Blood: money, carried, orb pile",
                       (Series(2, "money") + Series(3, "carried") + Series(4, "orb pile", true)).c_str());
    script += LinePlot("progress.png", "Progress: levels, tutorial steps, unlocks, bats",
                       (Series(6, "levels completed") + Series(7, "tutorial steps done") +
                        Series(8, "unlocks") + Series(5, "bats", true))
                           .c_str());
    script += LinePlot("combat.png", "Combat: enemies killed, vampire deaths",
                       (Series(9, "kills") + Series(10, "deaths", true)).c_str());
    // Settings carry over from plot to plot, so the y label is set just before the final plot, the
    // one it belongs to.
    script +=
        "set style fill solid 0.6\nset boxwidth 0.8\n"
        "set output 'income.png'\nset title 'Blood income per minute'\nset xlabel 'game minute'\n"
        "plot 'income.csv' using 1:2 with boxes title 'blood'\n"
        "set output 'levels.png'\nset title 'Time spent per level'\nset xlabel 'levels completed'\n"
        "set ylabel 'game seconds'\nplot 'levels.csv' using 1:2 with boxes title 'seconds'\n";
    return script;
}

std::string ReportPlots::Draw(const std::filesystem::path& folder) {
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before gnuplot starts.
    std::ofstream(folder / kScript) << Script();
    return RunGnuplot(folder);
}
