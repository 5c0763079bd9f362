/*
 * Turns progress into a clamped share of the total and prints a line only when that share enters a
 * new step, so `Show` can be called every frame.
 */
#include "app/ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 30;

}  // namespace

void ProgressBar::Show(double done) {
    // A total of zero or less counts as finished, which also avoids dividing by it.
    const double share = _total > 0.0 ? std::clamp(done / _total, 0.0, 1.0) : 1.0;
    const int perMille = static_cast<int>(share * 1000.0);
    // A terminal redraws each tenth of a per cent; anything else gets a line each tenth of the way.
    const int step = _terminal ? 1 : 100;
    // The `_shown >= 0` test lets the first line through: off a terminal, -1 / 100 and 0 / 100 are
    // both 0, so the start would otherwise be skipped.
    if (perMille / step == _shown / step && _shown >= 0) {
        return;
    }
    _shown = perMille;
    const int filled = static_cast<int>(share * kWidth);
    char line[160];
    std::snprintf(line, sizeof line, "report [%s%s] %5.1f%%  %.1f of %.0f game minutes",
                  std::string(static_cast<std::size_t>(filled), '#').c_str(),
                  std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), share * 100.0, done,
                  _total);
    _out << (_terminal ? "\r" : "") << line << (_terminal ? "" : "\n") << std::flush;
}

void ProgressBar::Finish() {
    Show(_total);
    if (_terminal) {
        _out << '\n' << std::flush;
    }
}
