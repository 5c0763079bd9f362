/*
 * Turns a JSON text into a request body and its signature, compressing first because the signature
 * covers the compressed bytes and not the JSON.
 */
#include "analytics/GABatch.h"

#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "engine/http/Gzip.h"

namespace Ostravine::Analytics {

GABatch GABatch::Sign(std::string_view json, std::string_view secretKey) {
    GABatch batch;
    batch.body = engine::Gzip::Compress(json);
    batch.authorization = Signature(batch.body, secretKey);
    return batch;
}

std::string GABatch::Signature(std::string_view bytes, std::string_view secretKey) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (!HMAC(EVP_sha256(), secretKey.data(), static_cast<int>(secretKey.size()),
              reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest, &digestLength)) {
        throw std::runtime_error("GameAnalytics: the body could not be signed");
    }
    // Base64 makes 4 characters of every 3 bytes, rounded up: a 32-byte digest needs 4 * (34 / 3)
    // = 44. EVP_EncodeBlock also writes a closing zero, which lands on the string's own
    // terminator.
    std::string base64(4 * ((digestLength + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest,
                                        static_cast<int>(digestLength));
    base64.resize(static_cast<std::size_t>(written));
    return base64;
}

}  // namespace Ostravine::Analytics
