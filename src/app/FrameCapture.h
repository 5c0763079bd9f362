#pragma once

#include <filesystem>
#include <string>

#include "app/FrameObserver.h"
#include "app/RunOptions.h"

namespace engine {
class Renderer;
}

// The pictures a run takes: its last frame as one PNG (`--screenshot`) and every Nth frame into a
// folder as a numbered series (`--screenshot-every`). Drawing is most of what a picture costs, so in a
// run without a window the renderer draws only the frames that are kept; the overlays keep up between
// them, and a kept frame is the very picture a window would have shown at that frame.
class FrameCapture final : public FrameObserver {
public:
    // Whether the targets of `options` can be written, made ready before the run starts: the series'
    // folder is created if missing. Empty, or one line naming the file or folder at fault.
    static std::string PrepareTargets(const RunOptions& options);
    // The name of frame `frame` in a series: "frame-000060.png".
    static std::string SeriesFileName(long long frame);

    // `window`: the renderer draws every frame anyway, for the screen.
    FrameCapture(engine::Renderer& renderer, const RunOptions& options, bool window);

    void BeforeFrame(long long frame, bool last) override;
    void AfterFrame(long long frame) override;
    void RunEnded(long long frames) override;

    // Whether a picture could not be written; each failure was logged as an error naming the file.
    bool Failed() const { return _failed; }

private:
    bool InSeries(long long frame) const { return _every > 0 && frame % _every == 0; }
    bool Write(const std::string& path);  // false, logged, when it could not

    engine::Renderer& _renderer;
    std::string _lastFrameFile;
    std::filesystem::path _seriesDir;
    int _every = 0;
    bool _window = false;
    bool _lastDrawn = false;  // the frame that ran last was drawn and is still in the target
    long long _seriesWritten = 0;
    bool _failed = false;
};
