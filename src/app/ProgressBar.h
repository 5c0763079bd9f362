#pragma once

#include <ostream>

// A one-line bar of how far a long run is, redrawn in place on a terminal
// ("report [##########··········]  50%  6.0 of 12 game minutes"); elsewhere (a log, a pipe) a line
// each tenth of the way, so that a captured output stays short.
class ProgressBar {
public:
    ProgressBar(std::ostream& out, bool terminal, double total)
        : _out(out), _terminal(terminal), _total(total) {}

    void Show(double done);  // in the units of `total`; cheap when nothing visible changed
    void Finish();           // the full bar and the end of its line

private:
    std::ostream& _out;
    bool _terminal;
    double _total;
    int _shown = -1;  // the per mille last drawn
};
