#pragma once

#include <string>
#include <string_view>

namespace Ostravine::Analytics {

// A request body as the collector takes it: gzip-compressed JSON, signed with the game's secret key.
struct GABatch {
    std::string body;           ///< The gzip bytes sent.
    std::string authorization;  ///< Base64 of the HMAC-SHA256 of exactly those bytes.

    static GABatch Sign(std::string_view json, std::string_view secretKey);
    static std::string Signature(std::string_view bytes, std::string_view secretKey);
};

}  // namespace Ostravine::Analytics
