#include "presentation/ShowFps.h"

#include <numeric>
#include <string>

#include "engine/core/Time.h"

void ShowFps::Update() {
    if (_counter >= _granularity) {
        ShowRate();
        _counter = 0;
    }
    // Real frame time: a slowed-down game still draws as many frames.
    _times.push_back(engine::Time::UnscaledDeltaTime());
    ++_counter;
}

void ShowFps::ShowRate() {
    const double sum = std::accumulate(_times.begin(), _times.end(), 0.0);
    const auto samples = static_cast<double>(_times.size());
    _times.clear();
    engine::Text* text = _fpsText.Get();
    if (!text || sum <= 0.0 || samples == 0.0) {
        return;  // frames of no time have no rate
    }
    text->SetText(std::to_string(static_cast<long long>(1.0 / (sum / samples))));
}
