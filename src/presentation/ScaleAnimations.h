#pragma once

#include <array>

#include <glm/vec3.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/tween/Ease.h"

// A short animation of an object, played by code or by itself when the object appears after the
// level has loaded.
class BaseAnimation : public engine::LogicComponent {
public:
    static constexpr double kLevelSettleSeconds = 1.0;

    virtual void Play() = 0;
    void SetPlayOnStart(bool playOnStart) { _playOnStart = playOnStart; }
    void Start() override;

    static void Describe(engine::TypeInfo<BaseAnimation>& t) {
        t.Field("_playOnStart", &BaseAnimation::_playOnStart).Operation("Play", &BaseAnimation::Play);
    }

protected:
    bool _playOnStart = false;
};

// The "pop" of something that appears: squashed flat, stretched tall, then settling with a wobble.
class ScaleStepAnim : public BaseAnimation {
public:
    struct StepSettings {
        float Duration = 0.f;  ///< Seconds. [Limit: >= 0]
        engine::Ease Ease = engine::Ease::Linear;
        glm::vec3 Scale{1.f};

        static void Describe(engine::TypeInfo<StepSettings>& t);
    };

    void Play() override;
    void Pulse();  // the same without the first step's jump to nothing

    static void Describe(engine::TypeInfo<ScaleStepAnim>& t);

private:
    void PlayFrom(std::size_t first);

    std::vector<StepSettings> _steps{{0.f, engine::Ease::Flash, glm::vec3{0.f}},
                                     {0.1f, engine::Ease::OutQuint, {2.f, 0.3f, 0.3f}},
                                     {0.1f, engine::Ease::InOutQuint, {0.3f, 2.f, 0.6f}},
                                     {0.5f, engine::Ease::OutElastic, glm::vec3{1.f}}};
};

// The same pop with one uniform scale per step, for objects authored at a large scale.
class ScaleStepUpAnimation : public BaseAnimation {
public:
    struct StepSettings {
        float Duration = 0.f;  ///< Seconds. [Limit: >= 0]
        engine::Ease Ease = engine::Ease::Linear;
        float Scale = 1.f;

        static void Describe(engine::TypeInfo<StepSettings>& t);
    };

    void Play() override;
    void Pulse();

    static void Describe(engine::TypeInfo<ScaleStepUpAnimation>& t);

private:
    void PlayFrom(std::size_t first);

    engine::Ref<engine::Node> _skinnedMeshRenderer;  // authored, not used by the animation
    std::vector<StepSettings> _steps{{0.f, engine::Ease::Flash, 0.f},
                                     {0.1f, engine::Ease::OutQuint, 100.f},
                                     {0.1f, engine::Ease::InOutQuint, 50.f},
                                     {0.5f, engine::Ease::OutElastic, 0.f}};
};
