/*
 * Shows one health value on two fills. UpdateHealthBar sets the front at once and queues the same
 * fill for the background, and Update applies queued fills when they fall due. Every entry waits
 * equally long, so the queue stays sorted by due time and Update only has to look at its head.
 */
#include "characters/HealthBar.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

void HealthBar::SetImages(engine::Image& front, engine::Image& background, engine::Node& bar) {
    _healthBarImage = front;
    _bg = background;
    _healthBar = bar;
}

// The product is widened because health above 21,474,836 times 100 no longer fits an int.
void HealthBar::UpdateHealthBar(int currentHp, int maxValue) {
    // Integer percent first: the bar moves in whole steps, and 1 of 3 reads 0.33, not 0.333...
    const long long percent = maxValue != 0 ? static_cast<long long>(currentHp) * 100 / maxValue : 0;
    const float fill = static_cast<float>(percent) / 100.f;
    if (engine::Image* front = _healthBarImage.Get()) {
        front->SetFillAmount(fill);
        front->color = engine::Color(1.f, 1.f, 1.f, 1.f);
    }
    engine::Node* bar = _healthBar.Get();
    // A hidden bar queues nothing, so its background keeps its old fill until an update made while
    // it is shown.
    if (bar && bar->IsActiveInTree() && IsActiveAndEnabled()) {
        _pending.push_back(
            {engine::Time::TimeSinceStart() + kBackgroundDelay, engine::Time::FrameCount(), fill});
    }
}

void HealthBar::EnableBar() {
    if (engine::Node* bar = _healthBar.Get()) {
        bar->SetActive(true);
    }
}

void HealthBar::DisableBar() {
    if (engine::Node* bar = _healthBar.Get()) {
        bar->SetActive(false);
    }
}

void HealthBar::Update() {
    const double now = engine::Time::TimeSinceStart();
    const long frame = engine::Time::FrameCount();
    std::size_t landed = 0;
    // Several entries can land in one frame; they are applied oldest first, so the newest due
    // value is the one that stays.
    while (landed < _pending.size() && _pending[landed].due <= now && _pending[landed].frame < frame) {
        if (engine::Image* background = _bg.Get()) {
            background->SetFillAmount(_pending[landed].fill);
        }
        ++landed;
    }
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(landed));
}

// A hidden bar's pending updates are dropped, as a timed call of a deactivated owner would be.
void HealthBar::OnDeactivate() {
    _pending.clear();
}

void HealthBar::Describe(engine::TypeInfo<HealthBar>& t) {
    t.Field("_healthBarImage", &HealthBar::_healthBarImage)
        .Field("_bg", &HealthBar::_bg)
        .Field("_healthBar", &HealthBar::_healthBar)
        .Field("_speed", &HealthBar::_speed)
        .Operation("EnableBar", &HealthBar::EnableBar)
        .Operation("DisableBar", &HealthBar::DisableBar);
}
