#pragma once

#include <string>

namespace Ostravine::Analytics {

// SHA-256 as text, for ids that must not show what they were made from.
class SHA256Util {
public:
    // The digest of the UTF-8 bytes of `value`: 64 lowercase hexadecimal digits. Throws
    // std::runtime_error when the digest cannot be computed.
    static std::string Hash(const std::string& value);
};

}  // namespace Ostravine::Analytics
