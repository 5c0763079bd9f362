#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// ---- Writing ---------------------------------------------------------------
void Log(std::string_view message);         // an ordinary line
void LogWarning(std::string_view message);  // something off that the game survives
void LogError(std::string_view message);    // something that failed

// ---- Sinks -----------------------------------------------------------------
// Every line goes to stderr (unless muted) and to the run's log file (once one is opened).
void OpenLogFile(const std::string& path);  // appends; a failure to open is reported on stderr
void CloseLogFile();
void SetLogToStderr(bool enabled);  // tests mute the console while they capture

const char* LogLevelName(LogLevel level);  // "info", "warning", "error"
long long LinesLogged(LogLevel level);     // lines of that level written since the start of the process

// Captures every line written while it lives. Tests read `Lines()` or ask `Contains`.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    void Clear() { _lines.clear(); }

private:
    friend void WriteLogLine(LogLevel, std::string_view);
    std::vector<Line> _lines;
    LogCapture* _previous;
};

void WriteLogLine(LogLevel level, std::string_view message);

}  // namespace engine
