#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Ostravine::Lite::Utils {

using Bytes = std::vector<std::uint8_t>;

// The keyed digest that tells a save file written by the game from one changed outside it, and the
// text forms the store keeps bytes in. All of it is OpenSSL's libcrypto.
class SaveDigest {
public:
    static constexpr std::size_t kSize = 16;  // bytes of an HMAC-MD5

    // ---- Digest --------------------------------------------------------------------
    static Bytes HmacMd5(std::string_view data, std::string_view key);  // RFC 2104 over MD5
    static std::string ToUpperHex(const Bytes& bytes);                  // "0A1B..", no separators

    // ---- Base64 --------------------------------------------------------------------
    static std::string ToBase64(const Bytes& bytes);                // padded, no line breaks
    static std::optional<Bytes> FromBase64(std::string_view text);  // none unless strict padded base64
};

}  // namespace Ostravine::Lite::Utils
