/*
 * Fans each log line out to stderr, the open log file and the innermost capture, with one shared
 * state object behind all the functions. The level helpers funnel into WriteLogLine, which counts
 * the line first and then tries the sinks in turn. Captures form a stack through that state, so
 * they must end in the reverse order of their creation.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <vector>

namespace engine {

namespace {

struct LogState {
    std::FILE* file = nullptr;
    bool toStderr = true;
    LogCapture* capture = nullptr;
    long long lines[3] = {0, 0, 0};  // by LogLevel
};

// A function-local static is built on first use, so logging from another file's static initialiser
// already works.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

long long LinesLogged(LogLevel level) {
    return State().lines[static_cast<int>(level)];
}

void WriteLogLine(LogLevel level, std::string_view message) {
    LogState& state = State();
    // Counted even when stderr is muted and no file is open.
    ++state.lines[static_cast<int>(level)];
    if (state.toStderr) {
        // A string_view need not end in a null, so the length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                     message.data());
    }
    if (state.file) {
        std::fprintf(state.file, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                     message.data());
        // Flushed per line so that what was logged before a crash is not left in the buffer.
        std::fflush(state.file);
    }
    if (state.capture) {
        state.capture->_lines.push_back({level, std::string(message)});
    }
}

void Log(std::string_view message) {
    WriteLogLine(LogLevel::Info, message);
}
void LogWarning(std::string_view message) {
    WriteLogLine(LogLevel::Warning, message);
}
void LogError(std::string_view message) {
    WriteLogLine(LogLevel::Error, message);
}

void OpenLogFile(const std::string& path) {
    // Closing first keeps a second call from leaking the earlier handle.
    CloseLogFile();
    State().file = std::fopen(path.c_str(), "a");
    if (!State().file) {
        std::fprintf(stderr, "[warning] cannot open the log file %s\n", path.c_str());
    }
}

void CloseLogFile() {
    if (State().file) {
        std::fclose(State().file);
        State().file = nullptr;
    }
}

void SetLogToStderr(bool enabled) {
    State().toStderr = enabled;
}

LogCapture::LogCapture() : _previous(State().capture) {
    State().capture = this;
}

LogCapture::~LogCapture() {
    State().capture = _previous;
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const Line& line : _lines) {
        if (line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const Line& line : _lines) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
