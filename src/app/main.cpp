// nightfarm: the game. Parses the command line, prepares the data directory and the run's log, then
// hands the world to a runner. `nightfarm --help` lists the flags.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <unistd.h>

#include "analytics/AnalyticsSettings.h"
#include "app/AssetRoots.h"
#include "app/BalanceReport.h"
#include "app/CommandLine.h"
#include "app/FrameCapture.h"
#include "app/FrameHashLog.h"
#include "app/FrameObservers.h"
#include "app/Gallery.h"
#include "app/GameDisplay.h"
#include "app/HeadlessRunner.h"
#include "app/ProgressBar.h"
#include "app/ReportPlots.h"
#include "app/SaveInspector.h"
#include "app/StopSignals.h"
#include "app/WindowRunner.h"
#include "bot/Autoplay.h"
#include "engine/content/ResourcePath.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Device.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "framework/services/GameStartup.h"

namespace {

std::uint64_t FreshSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// One log per run: the previous run's lines are dropped so the file tells about this run only.
void StartRunLog(const std::filesystem::path& dataDir) {
    const std::filesystem::path path = dataDir / "nightfarm.log";
    std::ofstream(path, std::ios::trunc);
    engine::OpenLogFile(path.string());
}

// A run without a window is on the screen its input script was written for, so that the touches land
// where the script meant and any picture shows that screen. A window keeps its own size, and the
// script's positions are scaled to it.
void UseTheScriptsScreen(const RunOptions& options, const std::optional<engine::InputScript>& input) {
    if (options.headless && input && input->screenSize) {
        engine::Screen::SetSize(static_cast<int>(std::lround(input->screenSize->x)),
                                static_cast<int>(std::lround(input->screenSize->y)));
    }
}

// The window, or the offscreen surface the pictures of a headless run need; null when neither is
// wanted. Pictures asked of a window run on a machine with no display are taken offscreen instead, and
// the run becomes headless, on its script's screen as any headless run: `fallback` then says why, for
// the log.
std::unique_ptr<GameDisplay> OpenDisplay(engine::World& world, RunOptions& options,
                                         const std::optional<engine::InputScript>& input,
                                         std::string& fallback, std::string& error) {
    UseTheScriptsScreen(options, input);
    if (options.headless && !options.WantsPictures()) {
        return nullptr;
    }
    const engine::GlProfile profile = options.gles ? engine::GlProfile::Gles : engine::GlProfile::Desktop;
    auto display = GameDisplay::Open(world, options.headless, profile, error);
    if (!display && !options.headless && options.WantsPictures()) {
        fallback = "no window (" + error + "): running headless, the pictures are drawn offscreen";
        options.headless = true;
        UseTheScriptsScreen(options, input);
        error.clear();
        display = GameDisplay::Open(world, true, profile, error);
    }
    if (!display) {
        error = options.headless ? "cannot render offscreen: " + error
                                 : "cannot open the window (" + error + "); run with --headless";
    }
    return display;
}

// The files a run writes as it goes. They are opened before anything runs, so that one that cannot be
// written stops the run at once and not after an hour of play.
struct RunOutputs {
    std::ofstream record;  // --record
    std::ofstream hashes;  // --frame-hashes
};

std::string OpenOutput(const char* flag, const std::string& path, std::ofstream& out) {
    if (path.empty()) {
        return {};
    }
    if (std::error_code error; std::filesystem::is_directory(path, error)) {
        return std::string(flag) + ": cannot write " + path + ": it is a folder";
    }
    out.open(path, std::ios::trunc);
    return out ? std::string() : std::string(flag) + ": cannot write " + path + ": " + std::strerror(errno);
}

std::string OpenOutputs(const RunOptions& options, RunOutputs& outputs) {
    std::string problem = OpenOutput("--record", options.recordFile, outputs.record);
    if (problem.empty()) {
        problem = OpenOutput("--frame-hashes", options.frameHashesFile, outputs.hashes);
    }
    return problem;
}

// Whether what the run wrote as it went is all on the disk; each file that is not is an error line.
bool CloseOutputs(const RunOptions& options, RunOutputs& outputs) {
    bool written = true;
    const auto close = [&written](std::ofstream& out, const std::string& path) {
        if (!out.is_open()) {
            return;
        }
        out.close();
        if (!out) {
            engine::LogError("could not write all of " + path);
            written = false;
        }
    };
    close(outputs.record, options.recordFile);
    close(outputs.hashes, options.frameHashesFile);
    return written;
}

std::unique_ptr<Runner> MakeRunner(const RunOptions& options, GameDisplay* display) {
    if (options.headless) {
        return std::make_unique<HeadlessRunner>(options);
    }
    return std::make_unique<WindowRunner>(options, *display);
}

// Lets a caller watch the run's frames too: told of the world once it exists, it adds its observers.
using WatchRun = std::function<void(engine::World&, FrameObservers&)>;

int RunGame(RunOptions options, const std::filesystem::path& dataDir,
            const std::optional<engine::InputScript>& input, RunOutputs& outputs,
            const WatchRun& watch = {}) {
    StopSignals signals;
    // Declared first so that it outlives the world: the world's renderer frees GL objects of its context.
    std::unique_ptr<GameDisplay> display;
    engine::World world(Runner::WorldConfigFor(options));
    std::string fallback;
    std::string error;
    display = OpenDisplay(world, options, input, fallback, error);
    if (!error.empty()) {
        std::cerr << "nightfarm: " << error << '\n';
        return 1;
    }
    StartRunLog(dataDir);
    const std::uint64_t seed = options.seed.value_or(FreshSeed());
    engine::Random::Seed(seed);
    engine::Log(std::string("nightfarm ") + NIGHTFARM_VERSION + " starting " +
                (options.headless ? "headless" : "in a window") + ": seed " + std::to_string(seed) + ", " +
                std::to_string(options.fps) + " fps, data directory " + dataDir.string());
    if (!fallback.empty()) {
        engine::Log(fallback);
    }
    if (display) {
        engine::Log("drawing with " + display->GlVersion());
    }
    engine::Log("content from " + engine::AssetsRoot().string());

    // Made before the script plays, so that both count time from the same moment.
    std::optional<engine::InputRecorder> recorder;
    if (outputs.record.is_open()) {
        recorder.emplace(world, outputs.record);
        engine::Log("recording the input into " + options.recordFile);
    }
    if (input) {
        world.Service<engine::ScriptedInput>().Play(*input);
        engine::Log("playing the input of " + options.inputFile + ": " +
                    std::to_string(input->events.size()) + " events");
    }
    if (options.analyticsEndpoint) {
        // Checked by the command line already, so it cannot be refused here.
        Ostravine::Analytics::AnalyticsSettings::OverrideEndpoint(options.analyticsEndpoint);
    }
    Ostravine::Lite::Bootstrap::GameStartup::Begin(world);
    std::optional<Autoplay> bot;
    if (options.autoplay) {
        bot.emplace(world);
    }
    const std::unique_ptr<Runner> runner = MakeRunner(options, display.get());
    FrameObservers observers;
    std::optional<FrameCapture> capture;
    if (options.WantsPictures()) {
        capture.emplace(world.Service<engine::Renderer>(), options, !options.headless);
        observers.Add(*capture);
    }
    std::optional<FrameHashLog> hashes;
    if (outputs.hashes.is_open()) {
        hashes.emplace(world, outputs.hashes);
        observers.Add(*hashes);
    }
    if (watch) {
        watch(world, observers);
    }
    runner->Run(
        world, [&] { return signals.Received() || (display && display->CloseRequested()); },
        observers.Empty() ? nullptr : &observers);
    if (bot) {
        bot->Finish();
    }
    engine::Log("nightfarm stopped after " + std::to_string(runner->FramesRun()) + " frames, " +
                std::to_string(runner->SecondsRun()) + " s" + (signals.Received() ? " (stop signal)" : ""));
    recorder.reset();
    const bool outputsWritten = CloseOutputs(options, outputs);
    engine::CloseLogFile();
    return (capture && capture->Failed()) || !outputsWritten || (bot && bot->Failed()) ? 1 : 0;
}

// The run's input script, read before anything starts so that a bad one stops the run at once.
std::optional<engine::InputScript> ReadInput(const RunOptions& options) {
    if (options.inputFile.empty()) {
        return std::nullopt;
    }
    return engine::LoadInputScript(options.inputFile);
}

int Run(const RunOptions& options, const WatchRun& watch = {}) {
    std::optional<engine::InputScript> input;
    try {
        input = ReadInput(options);
    } catch (const engine::InputScriptError& error) {
        std::cerr << "nightfarm: --input: " << error.what() << '\n';
        return CommandLine::kUsageError;
    }
    const auto dataDir = engine::Device::OpenDataDirectory(options.dataDir);
    if (!dataDir.Ok()) {
        std::cerr << "nightfarm: " << dataDir.error << '\n';
        return CommandLine::kUsageError;
    }
    if (const std::string problem = FrameCapture::PrepareTargets(options); !problem.empty()) {
        std::cerr << "nightfarm: " << problem << '\n';
        return CommandLine::kUsageError;
    }
    RunOutputs outputs;
    if (const std::string problem = OpenOutputs(options, outputs); !problem.empty()) {
        std::cerr << "nightfarm: " << problem << '\n';
        return CommandLine::kUsageError;
    }
    return RunGame(options, dataDir.path, input, outputs, watch);
}

// ---- The balancing report ------------------------------------------------------------

// The report's bar, moved on by the game clock.
class ReportProgress final : public FrameObserver {
public:
    ReportProgress(double minutes, int fps)
        : _bar(std::cerr, isatty(STDERR_FILENO) == 1, minutes), _fps(fps) {}
    void BeforeFrame(long long /*frame*/, bool /*last*/) override {}
    void AfterFrame(long long frame) override { _bar.Show(static_cast<double>(frame) / _fps / 60.0); }
    void RunEnded(long long /*frames*/) override { _bar.Finish(); }

private:
    ProgressBar _bar;
    int _fps;
};

RunOptions ReportRunOptions(const ReportCommand& command) {
    RunOptions options;
    options.headless = true;
    options.seconds = command.minutes * 60.0;
    options.seed = command.seed;
    options.inputFile = command.inputFile;
    options.dataDir = (std::filesystem::path(command.outDir) / "data").string();
    return options;
}

// One line for stderr when the report's folder cannot be made ready; a report starts from a new
// player's save, so its own data folder from an earlier report goes.
std::string PrepareReportFolder(const ReportCommand& command) {
    std::error_code error;
    const std::filesystem::path folder(command.outDir);
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        return "report: cannot make the folder " + command.outDir + (error ? ": " + error.message() : "");
    }
    std::filesystem::remove_all(folder / "data", error);
    return error ? "report: cannot clear " + (folder / "data").string() + ": " + error.message() : "";
}

int RunReport(const ReportCommand& command) {
    if (const std::string problem = PrepareReportFolder(command); !problem.empty()) {
        std::cerr << "nightfarm: " << problem << '\n';
        return CommandLine::kUsageError;
    }
    const RunOptions options = ReportRunOptions(command);
    std::optional<BalanceReport> report;
    std::optional<ReportProgress> progress;
    engine::SetLogToStderr(false);  // the run's log is in the data folder; the terminal shows the bar
    const int exitCode = Run(options, [&](engine::World& world, FrameObservers& observers) {
        report.emplace(world, options.fps);
        progress.emplace(command.minutes, options.fps);
        observers.Add(*report);
        observers.Add(*progress);
    });
    engine::SetLogToStderr(true);
    if (exitCode != 0 || !report) {
        return exitCode == 0 ? 1 : exitCode;
    }
    const std::filesystem::path folder(command.outDir);
    std::string problem = report->WriteCsv(folder);
    if (problem.empty()) {
        problem = ReportPlots::Draw(folder);
    }
    if (!problem.empty()) {
        std::cerr << "nightfarm: report: " << problem << '\n';
        return 1;
    }
    std::cout << "report: " << report->Rows().size() << " seconds of play in " << folder.string()
              << ": per_second.csv, levels.csv, income.csv and their plots (economy.png, progress.png, "
                 "combat.png, income.png, levels.png); the run's log is data/nightfarm.log\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine::Result parsed = CommandLine::Parse(argc, argv);
    if (!parsed.run) {
        (parsed.exitCode == 0 ? std::cout : std::cerr)
            << parsed.message << (parsed.exitCode == 0 ? "" : "\n");
        return parsed.exitCode;
    }
    const AssetRoots::Result roots =
        AssetRoots::Locate(AssetRoots::RunningExecutable(), parsed.save ? "" : parsed.options.assetsDir);
    // The save inspector reads and writes save files only: it needs no content.
    if (!roots.Ok() && !parsed.save) {
        std::cerr << "nightfarm: " << roots.error << '\n';
        return CommandLine::kUsageError;
    }
    engine::SetAssetsRoot(roots.assets);
    engine::SetGeneratedAssetsRoot(roots.generated);
    try {
        if (parsed.gallery) {
            return Gallery::Run(parsed.gallery->out,
                                parsed.gallery->gles ? engine::GlProfile::Gles : engine::GlProfile::Desktop,
                                std::cerr);
        }
        if (parsed.report) {
            return RunReport(*parsed.report);
        }
        return parsed.save ? SaveInspector::Run(*parsed.save, std::cout, std::cerr) : Run(parsed.options);
    } catch (const std::exception& error) {
        std::cerr << "nightfarm: stopped by an unexpected error: " << error.what() << '\n';
        return 1;
    }
}
