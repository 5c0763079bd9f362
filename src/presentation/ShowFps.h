#pragma once

#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

// A frame-rate label: the mean rate over the last `_granularity` frames, refreshed that often.
class ShowFps : public engine::LogicComponent {
public:
    void SetText(engine::Text& text) { _fpsText = text; }
    void Update() override;

    static void Describe(engine::TypeInfo<ShowFps>& t) {
        t.Field("_fpsText", &ShowFps::_fpsText).Field("_granularity", &ShowFps::_granularity);
    }

private:
    void ShowRate();

    engine::Ref<engine::Text> _fpsText;
    int _granularity = 20;  ///< Frames per refresh. [Limit: >= 1]
    std::vector<double> _times;
    int _counter = 0;
};
