#pragma once

#include <csignal>

// Turns SIGINT and SIGTERM into a request to end the frame loop cleanly, for as long as it lives; the
// handlers it replaced come back when it ends. Repeated signals stay caught: tools such as timeout(1)
// send one to the process and one to its group, and the second must not kill the run mid-shutdown.
class StopSignals {
public:
    StopSignals();  // one at a time: the flag it reads is the process's
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // ---- Reading -------------------------------------------------------------------
    bool Received() const;  // a stop signal arrived since construction

private:
    struct sigaction _previousInterrupt {};
    struct sigaction _previousTerminate {};
};
