#pragma once

#include <cstdint>

namespace Ostravine::Lite::Utils {

// Whether a change to the store also goes to the file.
enum class SaveMode : std::int32_t {
    Normal = 0,  // written unless the write cooldown holds it back
    Force = 1,   // always written
    Skip = 2,    // kept in memory only, until a later write passes
};

}  // namespace Ostravine::Lite::Utils
