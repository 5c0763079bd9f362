#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the command line asks of one run of the game.
struct RunOptions {
    bool headless = false;              ///< No window: the clock advances by exactly 1/fps per frame.
    std::optional<double> seconds;      ///< Seconds of clock to run, then quit. [Limit: > 0]
    std::optional<int> frames;          ///< Frames to run, then quit; excludes `seconds`. [Limit: > 0]
    std::optional<std::uint64_t> seed;  ///< Seed of engine::Random; a fresh one when absent.
    std::string dataDir;                ///< Folder of saves and log; empty: the per-user data directory.
    int fps = 60;                       ///< Frames per second the loop aims for. [Limit: 1 .. 1000]
    std::string assetsDir;              ///< Content root; empty: beside the executable, else the sources'.
    std::string inputFile;              ///< Script of timed touches and key releases to play; empty: none.
    std::string recordFile;             ///< File the run's input is recorded into; empty: none.
    std::string frameHashesFile;        ///< File of every frame's world digest; empty: none.
    bool autoplay = false;              ///< The game's own bot plays, through touches as a finger would.
    std::string screenshot;             ///< PNG file of the last frame, written at the end; empty: none.
    int screenshotEvery = 0;            ///< Every this many frames a PNG into `screenshotDir`; 0: none.
    std::string screenshotDir;          ///< Folder of the numbered series, created if missing.
    bool gles = false;                  ///< Draw through OpenGL ES 3.0, as a phone does, not desktop GL.
    /// The analytics collector's URL, or "" for none ("none" on the command line); absent: the settings'.
    std::optional<std::string> analyticsEndpoint;

    bool WantsPictures() const { return !screenshot.empty() || screenshotEvery > 0; }
};
