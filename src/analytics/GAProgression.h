#pragma once

#include <cstdint>

namespace Ostravine::Analytics {

// The status of a progression event; the numbers are the ones the analytics service is handed.
enum class GAProgression : std::int32_t {
    Undefined = 0,
    Start = 1,
    Complete = 2,
    Fail = 3,
};

}  // namespace Ostravine::Analytics
