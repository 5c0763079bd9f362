#pragma once

#include <optional>

namespace engine {

// A calendar moment in the device's local time zone.
struct LocalDateTime {
    int year = 1970;  ///< Four digits.
    int month = 1;    ///< [1, 12]
    int day = 1;      ///< [1, 31]
    int hour = 0;     ///< [0, 23]
    int minute = 0;   ///< [0, 59]
    int second = 0;   ///< [0, 60]

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// The one place the game reads the date and time of day, on the game's thread. Tests pin it to a
// fixed moment.
class LocalClock {
public:
    static LocalDateTime Now();
    static void Pin(const LocalDateTime& moment);  // every later `Now` returns `moment`
    static void Unpin();                           // back to the system clock
};

}  // namespace engine
