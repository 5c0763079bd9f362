/*
 * Checks the picture targets before a run, then turns rendered frames into PNG files during it.
 * Before each frame it tells the renderer whether to draw; after the frame, a series picture is
 * read back and written. The screenshot waits for the end of the run, where `_lastDrawn` tells
 * whether the last frame must still be rendered first.
 */
#include "app/FrameCapture.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/RgbaImage.h"

namespace {

// Empty when the process may create and write files in `folder`.
std::string FolderProblem(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return std::filesystem::exists(folder, error) ? folder.string() + " is not a folder"
                                                      : "there is no folder " + folder.string();
    }
    // Creating a file in a folder takes search permission on it as well as write permission.
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        return folder.string() + ": " + std::strerror(errno);
    }
    return {};
}

std::string FileProblem(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        return "it is a folder";
    }
    // An existing file is judged by its own permission, a missing one by its folder's.
    if (std::filesystem::exists(file, error)) {
        return access(file.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
    }
    // A bare name such as "a.png" has an empty parent path, which means the current folder.
    const std::filesystem::path parent = file.parent_path();
    return FolderProblem(parent.empty() ? std::filesystem::path(".") : parent);
}

std::string SeriesProblem(const std::filesystem::path& folder) {
    std::error_code error;
    // A folder that already exists is no error here, so its permissions are still checked below.
    std::filesystem::create_directories(folder, error);
    return error ? error.message() : FolderProblem(folder);
}

}  // namespace

std::string FrameCapture::PrepareTargets(const RunOptions& options) {
    // The screenshot is checked first, so a problem with it returns before the series' folder is
    // created.
    if (!options.screenshot.empty()) {
        if (const std::string problem = FileProblem(options.screenshot); !problem.empty()) {
            return "--screenshot: cannot write " + options.screenshot + ": " + problem;
        }
    }
    if (options.screenshotEvery > 0) {
        if (const std::string problem = SeriesProblem(options.screenshotDir); !problem.empty()) {
            return "--screenshot-every: cannot write pictures into " + options.screenshotDir + ": " + problem;
        }
    }
    return {};
}

std::string FrameCapture::SeriesFileName(long long frame) {
    char name[32];
    // Six padded digits keep names in frame order up to 999999; larger numbers just get longer,
    // and even the longest fits the 32 bytes.
    std::snprintf(name, sizeof name, "frame-%06lld.png", frame);
    return name;
}

FrameCapture::FrameCapture(engine::Renderer& renderer, const RunOptions& options, bool window)
    : _renderer(renderer),
      _lastFrameFile(options.screenshot),
      _seriesDir(options.screenshotDir),
      _every(options.screenshotEvery),
      _window(window) {}

void FrameCapture::BeforeFrame(long long frame, bool last) {
    const bool draw = _window || (last && !_lastFrameFile.empty()) || InSeries(frame);
    _renderer.SetDrawing(draw);
    _lastDrawn = draw;
}

void FrameCapture::AfterFrame(long long frame) {
    if (InSeries(frame)) {
        if (Write((_seriesDir / SeriesFileName(frame)).string())) {
            ++_seriesWritten;
        } else {
            // Zero also makes `InSeries` false in `BeforeFrame`, so later frames are no longer
            // drawn for the series.
            _every = 0;  // one error line for the series, not one per frame
        }
    }
}

void FrameCapture::RunEnded(long long /*frames*/) {
    if (!_seriesDir.empty()) {
        engine::Log(std::to_string(_seriesWritten) + " pictures written to " + _seriesDir.string());
    }
    if (_lastFrameFile.empty()) {
        return;
    }
    // Stopped early (a signal, the window closed): the frame that ran last is drawn now, as it stands.
    if (!_lastDrawn) {
        _renderer.RenderFrame();
    }
    if (Write(_lastFrameFile)) {
        engine::Log("screenshot written to " + _lastFrameFile);
    }
}

bool FrameCapture::Write(const std::string& path) {
    const std::string error = engine::WritePng(path, _renderer.ReadPixels());
    if (!error.empty()) {
        engine::LogError(error);  // the log's lines go to stderr as well
        // Stays set for the rest of the run, even if a later picture is written.
        _failed = true;
    }
    return error.empty();
}
