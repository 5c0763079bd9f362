/*
 * Times a splash as a sequence that raises OnFinished when its wait ends. Calling Play again drops
 * the running sequence first, so the play that was cut short announces nothing.
 */
#include "framework/services/SplashScreen.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace Ostravine::Lite::Bootstrap {

void SplashScreen::Play() {
    if (!IsActiveAndEnabled()) {
        return;
    }
    StopAllSequences();
    StartSequence(Co_Play());
}

double SplashScreen::PlaybackTime() const {
    return _playing ? engine::Time::TimeSinceStart() - _startTime : 0.0;
}

engine::Sequence SplashScreen::Co_Play() {
    _playing = true;
    _startTime = engine::Time::TimeSinceStart();
    co_await engine::Wait(std::max(_length, 0.f));
    // Cleared before the announcement, so a listener already reads IsPlaying() as false.
    _playing = false;
    OnFinished.Raise();
}

}  // namespace Ostravine::Lite::Bootstrap
