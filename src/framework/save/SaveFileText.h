#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/core/LocalClock.h"

namespace Ostravine::Lite::Utils {

// The text of a store file: one line holding one JSON object whose members are all strings. Shared by
// the store, which reads it, and its writer, which writes it on its own thread; nothing here logs or
// touches anything global.
class SaveFileText {
public:
    using Members = std::map<std::string, std::string>;  // key → JSON text of the value

    // Members every write stamps, and the one a digest file keeps its digest in.
    static constexpr const char* kTimestampMember = "_timestamp";
    static constexpr const char* kVersionMember = "_v";
    static constexpr const char* kDigestMember = "hash";

    // ---- Reading and writing -----------------------------------------------------------
    // Throws nlohmann's parse error for text that is not JSON, and std::invalid_argument for JSON that
    // is not an object of strings. An empty text is an empty object.
    static Members Parse(const std::string& text);
    static std::string Serialize(const Members& members);

    // ---- Write counter -------------------------------------------------------------------
    // The counter text after `stored`: "0" when there is none, else the stored number plus 1; none
    // when `stored` is not a decimal integer that can grow.
    static std::optional<std::string> NextVersion(const std::string* stored);

    // ---- Timestamp ---------------------------------------------------------------------
    // The invariant culture's general date and time, as "_timestamp" holds it: 12/18/2026 01:30:58.
    static std::string Timestamp(const engine::LocalDateTime& moment);
};

}  // namespace Ostravine::Lite::Utils
