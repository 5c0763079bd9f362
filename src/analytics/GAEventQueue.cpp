/*
 * Holds unsent events in memory, oldest first, and mirrors them in a file with one JSON object per
 * line. Load comes first, since it replaces what is in memory. Push adds at the back, TakeBatch
 * copies events from the front without removing them, and RemoveFront drops them once the caller
 * is done, so a failed send loses nothing. Over the cap the oldest events go and the file is
 * written anew.
 */
#include "analytics/GAEventQueue.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "analytics/GALog.h"

namespace Ostravine::Analytics {

namespace {

// Why a queue line is no event, or empty when it is one.
std::string LineProblem(const std::string& line) {
    const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (event.is_discarded()) {
        return "not JSON";
    }
    if (!event.is_object() || !event.contains("category") || !event["category"].is_string()) {
        return "not an event object";
    }
    return {};
}

}  // namespace

// A cap of 0 is raised to 1, or Push would drop the very event it was given.
GAEventQueue::GAEventQueue(std::filesystem::path file, std::size_t maxEvents)
    : _file(std::move(file)), _maxEvents(std::max<std::size_t>(1, maxEvents)) {}

void GAEventQueue::Load() {
    _events.clear();
    std::ifstream in(_file, std::ios::binary);
    if (!in) {
        return;  // nothing queued yet
    }
    bool leftOut = false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline reaches the end of the file inside the loop only when the last line has no
        // newline. Such a line is kept if it parses, and the rewrite below gives it its newline.
        const bool lastWithoutEnd = in.eof();
        // A line cut before its end would have the next event appended to it.
        leftOut = leftOut || lastWithoutEnd;
        if (line.empty()) {
            continue;
        }
        if (std::string problem = LineProblem(line); !problem.empty()) {
            GALog::Warning(_file.string() + ":" + std::to_string(number) + ": " +
                           (lastWithoutEnd ? "truncated" : problem) + "; that line is left out");
            leftOut = true;
            continue;
        }
        _events.push_back(std::move(line));
    }
    // The counter runs for the queue's whole life, so only the difference belongs to this load.
    const std::size_t before = _droppedOverCap;
    DropOverCap();
    if (_droppedOverCap > before) {
        GALog::Warning(_file.string() + ": " + std::to_string(_droppedOverCap - before) +
                       " oldest events over the cap of " + std::to_string(_maxEvents) + " are left out");
    }
    if (leftOut || _droppedOverCap > before) {
        Rewrite();
    }
}

void GAEventQueue::Push(std::string eventJson) {
    // The text must hold no line break, or Load would read it back as two broken lines.
    _events.push_back(std::move(eventJson));
    if (_events.size() > _maxEvents) {
        if (_droppedOverCap == 0) {
            GALog::Warning(_file.string() + ": the queue holds its cap of " + std::to_string(_maxEvents) +
                           " events; the oldest go from now on");
        }
        DropOverCap();
        Rewrite();
        return;
    }
    Append(_events.back());
}

std::size_t GAEventQueue::TakeBatch(std::size_t maxEvents, std::size_t maxBytes, std::string& json) const {
    json.clear();
    json += '[';
    std::size_t count = 0;
    for (; count < std::min(maxEvents, _events.size()); ++count) {
        const std::string& event = _events[count];
        // The comma before it and the closing bracket after it must fit as well.
        if (json.size() + (count > 0 ? 1 : 0) + event.size() + 1 >= maxBytes) {
            break;
        }
        if (count > 0) {
            json += ',';
        }
        json += event;
    }
    json += ']';
    return count;
}

void GAEventQueue::RemoveFront(std::size_t count) {
    _events.erase(_events.begin(),
                  _events.begin() + static_cast<std::ptrdiff_t>(std::min(count, _events.size())));
    Rewrite();
}

void GAEventQueue::DropOverCap() {
    while (_events.size() > _maxEvents) {
        _events.pop_front();
        ++_droppedOverCap;
    }
}

void GAEventQueue::Rewrite() {
    // A new file renamed over the old one: a crash in between leaves the old queue, never half of one.
    const std::filesystem::path temporary = _file.string() + ".new";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const std::string& event : _events) {
            out << event << '\n';
        }
        if (!out.flush()) {
            WarnWriteFailed();
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, _file, error);
    if (error) {
        WarnWriteFailed();
    }
}

// If the write fails, the event is still in _events and reaches the disk with the next Rewrite
// that succeeds.
void GAEventQueue::Append(const std::string& line) {
    std::ofstream out(_file, std::ios::binary | std::ios::app);
    out << line << '\n';
    if (!out.flush()) {
        WarnWriteFailed();
    }
}

void GAEventQueue::WarnWriteFailed() {
    // The flag is not reset, so a queue warns once however many writes fail.
    if (!_writeFailed) {
        GALog::Warning("cannot write the event queue " + _file.string() + "; events are kept in memory only");
        _writeFailed = true;
    }
}

}  // namespace Ostravine::Analytics
