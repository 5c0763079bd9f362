/*
 * Checks that a batch's authorization is the base64 HMAC-SHA256 of the gzip body it carries, keyed
 * with the secret.
 */
#include "analytics/GABatch.h"

#include <gtest/gtest.h>

namespace {

using Ostravine::Analytics::GABatch;

TEST(GABatchTest, TheSignatureIsBase64OfHmacSha256) {
    // RFC 4231, test case 2.
    EXPECT_EQ(GABatch::Signature("what do ya want for nothing?", "Jefe"),
              "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
}

TEST(GABatchTest, ASignedBatchSignsTheGzipBytesItCarries) {
    const GABatch batch = GABatch::Sign(R"([{"category":"user"}])", "secret");
    ASSERT_GE(batch.body.size(), 2u);
    // Gzip data starts with the byte 0x1f; the cast keeps a signed char from spoiling the
    // comparison.
    EXPECT_EQ(static_cast<unsigned char>(batch.body[0]), 0x1f);
    EXPECT_EQ(batch.authorization, GABatch::Signature(batch.body, "secret"));
    EXPECT_NE(batch.authorization, GABatch::Signature(batch.body, "other"));
}

}  // namespace
