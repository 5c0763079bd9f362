#pragma once

#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

// The world-space bar over a character or a cow. The front fill jumps to each new value; the
// background fill follows it a moment later, so a hit shows as a strip that drains away.
class HealthBar : public engine::LogicComponent {
public:
    static constexpr float kBackgroundDelay = 0.3f;  // seconds the background lags the front

    // What the editor assigns: the two fills and the node that holds the whole bar.
    void SetImages(engine::Image& front, engine::Image& background, engine::Node& bar);

    // Shows currentHp of maxValue in whole percent (1 of 3 is 0.33); a maximum of 0 is an empty bar.
    void UpdateHealthBar(int currentHp, int maxValue);
    void EnableBar();
    void DisableBar();

    void Update() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<HealthBar>& t);

private:
    // One background update waiting for its time; each update of the front schedules its own.
    struct PendingFill {
        double due;
        long frame;  // the frame it was scheduled in: it never lands in that frame
        float fill;
    };

    engine::Ref<engine::Image> _healthBarImage;
    engine::Ref<engine::Image> _bg;
    engine::Ref<engine::Node> _healthBar;
    float _speed = 0.f;  // kept for the editor, not read
    // Kept in the bar rather than in scheduled calls so that a bar hit every frame allocates nothing
    // once the list has grown to the number of hits in flight.
    std::vector<PendingFill> _pending;
};
