/*
 * Computes a keyed HMAC-MD5 with libcrypto and converts bytes to upper-case hex and to and from
 * padded base64. Decoding first checks the text itself, then calls the library, then trims the
 * bytes that stand for padding. The functions share no state and can be called in any order.
 */
#include "framework/save/SaveDigest.h"

#include <algorithm>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace Ostravine::Lite::Utils {
namespace {

bool IsBase64Symbol(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// libcrypto's block decoder skips blanks and does not check where padding stands, so the text is
// checked here first: only base64 symbols, then at most two '=' at the very end.
bool IsStrictBase64(std::string_view text) {
    if (text.size() % 4 != 0) {
        return false;
    }
    // When the text is empty or all '=', find_last_not_of returns npos and adding 1 wraps to 0. So
    // "====" counts as four padding signs and is refused, while empty text passes.
    const std::size_t symbols = text.find_last_not_of('=') + 1;
    if (text.size() - symbols > 2) {
        return false;
    }
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(symbols), IsBase64Symbol);
}

}  // namespace

Bytes SaveDigest::HmacMd5(std::string_view data, std::string_view key) {
    // The buffer starts at the largest digest size libcrypto has and is cut below to the length
    // the call reports.
    Bytes digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (!HMAC(EVP_md5(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data(), &length)) {
        throw std::runtime_error("OSTRAVINE LITE: libcrypto could not compute an HMAC-MD5");
    }
    digest.resize(length);
    return digest;
}

std::string SaveDigest::ToUpperHex(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::string SaveDigest::ToBase64(const Bytes& bytes) {
    // Four characters for each started group of three bytes: 4 bytes give 4 * ((4 + 2) / 3) = 8.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::optional<Bytes> SaveDigest::FromBase64(std::string_view text) {
    if (!IsStrictBase64(text)) {
        return std::nullopt;
    }
    Bytes bytes(3 * (text.size() / 4));
    const int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0) {
        return std::nullopt;
    }
    // The block decoder counts padding as zero bytes.
    const std::size_t padding = text.size() - (text.find_last_not_of('=') + 1);
    // "QQ==" decodes to 3 bytes, 2 of them padding, which leaves the single byte 0x41.
    bytes.resize(static_cast<std::size_t>(written) - padding);
    return bytes;
}

}  // namespace Ostravine::Lite::Utils
