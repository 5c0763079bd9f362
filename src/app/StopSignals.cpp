/*
 * Routes SIGINT and SIGTERM into one process-wide flag that callers poll; the constructor clears
 * it before installing the handlers, so a signal caught right after that is kept.
 */
#include "app/StopSignals.h"

namespace {

volatile std::sig_atomic_t received = 0;

void OnStopSignal(int /*signal*/) {
    received = 1;
}

}  // namespace

StopSignals::StopSignals() {
    received = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &_previousInterrupt);
    sigaction(SIGTERM, &action, &_previousTerminate);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &_previousInterrupt, nullptr);
    sigaction(SIGTERM, &_previousTerminate, nullptr);
}

bool StopSignals::Received() const {
    return received != 0;
}
