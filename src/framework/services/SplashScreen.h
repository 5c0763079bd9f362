#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/sequence/Sequence.h"

namespace Ostravine::Lite::Bootstrap {

// The splash shown at start-up: it plays for `_length` seconds of game time, then says so through
// `OnFinished`. Without a window the clock alone runs it. What it shows is the UI of its own node (a
// canvas with the title card), which goes with the start-up scene when the game scene replaces it.
class SplashScreen : public engine::LogicComponent {
public:
    engine::Event<> OnFinished;  // once per play, when the length has run out

    // ---- Playing -------------------------------------------------------------------
    void Play();  // from the beginning; nothing while inactive
    bool IsPlaying() const { return _playing; }
    float Length() const { return _length; }
    double PlaybackTime() const;  // seconds since the play began; 0 when not playing

    void OnDeactivate() override { _playing = false; }  // its sequence stops with it

    static void Describe(engine::TypeInfo<SplashScreen>& t) { t.Field("_length", &SplashScreen::_length); }

private:
    engine::Sequence Co_Play();

    float _length = 2.f;  // seconds the splash plays. [Limit: >= 0]
    bool _playing = false;
    double _startTime = 0.0;
};

}  // namespace Ostravine::Lite::Bootstrap
