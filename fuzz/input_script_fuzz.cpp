// The input-file reader on any text: it is refused with one line "where:line: problem", or it reads a
// script that can be played as it stands: times from 0 that never go back, fingers the input service has,
// finite positions and, when it names one, a finite screen larger than nothing.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"

namespace {

constexpr const char* kWhere = "fuzzed.txt";

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

void CheckPlayable(const engine::InputScript& script) {
    if (const auto& screen = script.screenSize) {
        Check(std::isfinite(screen->x) && std::isfinite(screen->y) && screen->x > 0.f && screen->y > 0.f);
    }
    double before = 0.0;
    for (const engine::ScriptedInputEvent& event : script.events) {
        Check(std::isfinite(event.time) && event.time >= before);
        before = event.time;
        Check(event.fingerId >= 0 && event.fingerId < engine::InputService::kMaxTouches);
        Check(std::isfinite(event.position.x) && std::isfinite(event.position.y));
    }
}

void CheckOneLine(const engine::InputScriptError& error) {
    const std::string_view message = error.what();
    Check(message.starts_with(std::string(kWhere) + ":"));
    Check(message.find('\n') == std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        CheckPlayable(engine::ParseInputScript(text, kWhere));
    } catch (const engine::InputScriptError& error) {
        CheckOneLine(error);
    }
    return 0;
}
