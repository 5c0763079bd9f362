// nightfarm: the game. Parses the command line, prepares the data directory and the run's log, then
// hands the world to a runner. `nightfarm --help` lists the flags.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/SaveInspector.h"
#include "app/StopSignals.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Device.h"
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

int RunHeadless(const RunOptions& options, const std::filesystem::path& dataDir,
                const std::optional<engine::InputScript>& input) {
    StopSignals signals;
    StartRunLog(dataDir);
    const std::uint64_t seed = options.seed.value_or(FreshSeed());
    engine::Random::Seed(seed);
    engine::Log(std::string("nightfarm ") + NIGHTFARM_VERSION + " starting headless: seed " +
                std::to_string(seed) + ", " + std::to_string(options.fps) + " fps, data directory " +
                dataDir.string());

    engine::World world(Runner::WorldConfigFor(options));
    if (input) {
        world.Service<engine::ScriptedInput>().Play(*input);
        engine::Log("playing the input of " + options.inputFile + ": " +
                    std::to_string(input->events.size()) + " events");
    }
    Ostravine::Lite::Bootstrap::GameStartup::Begin(world);
    HeadlessRunner runner(options);
    runner.Run(world, [&signals] { return signals.Received(); });
    engine::Log("nightfarm stopped after " + std::to_string(runner.FramesRun()) + " frames, " +
                std::to_string(runner.SecondsRun()) + " s" + (signals.Received() ? " (stop signal)" : ""));
    engine::CloseLogFile();
    return 0;
}

// The run's input script, read before anything starts so that a bad one stops the run at once.
std::optional<engine::InputScript> ReadInput(const RunOptions& options) {
    if (options.inputFile.empty()) {
        return std::nullopt;
    }
    return engine::LoadInputScript(options.inputFile);
}

int Run(const RunOptions& options) {
    std::optional<engine::InputScript> input;
    try {
        input = ReadInput(options);
    } catch (const engine::InputScriptError& error) {
        std::cerr << "nightfarm: --input: " << error.what() << '\n';
        return CommandLine::kUsageError;
    }
    if (!options.headless) {
        std::cerr << "nightfarm: the window is not available in this build; run with --headless\n";
        return 1;
    }
    const auto dataDir = engine::Device::OpenDataDirectory(options.dataDir);
    if (!dataDir.Ok()) {
        std::cerr << "nightfarm: " << dataDir.error << '\n';
        return CommandLine::kUsageError;
    }
    return RunHeadless(options, dataDir.path, input);
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine::Result parsed = CommandLine::Parse(argc, argv);
    if (!parsed.run) {
        (parsed.exitCode == 0 ? std::cout : std::cerr)
            << parsed.message << (parsed.exitCode == 0 ? "" : "\n");
        return parsed.exitCode;
    }
    try {
        return parsed.save ? SaveInspector::Run(*parsed.save, std::cout, std::cerr) : Run(parsed.options);
    } catch (const std::exception& error) {
        std::cerr << "nightfarm: stopped by an unexpected error: " << error.what() << '\n';
        return 1;
    }
}
