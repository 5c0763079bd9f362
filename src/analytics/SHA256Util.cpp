/*
 * Computes a SHA-256 digest with OpenSSL's EVP functions and spells it out as lowercase
 * hexadecimal.
 */
#include "analytics/SHA256Util.h"

#include <array>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

namespace Ostravine::Analytics {
namespace {

// Lets unique_ptr free the context on the normal return and on the throw alike.
struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

std::string SHA256Util::Hash(const std::string& value) {
    const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // The chain stops at its first failure, so no step runs on a null or uninitialised context.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), value.data(), value.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
        throw std::runtime_error("SHA-256 could not be computed");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x3a becomes "3a".
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 0x0f];
    }
    return text;
}

}  // namespace Ostravine::Analytics
