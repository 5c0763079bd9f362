/*
 * Restarts the stall clock at the first note and at any change, even a loss of money.
 */
#include "bot/BotWatchdog.h"

void BotWatchdog::Note(const Progress& progress, double now) {
    if (_since < 0.0 || !(progress == _last)) {
        _last = progress;
        _since = now;
    }
}
