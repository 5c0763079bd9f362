/*
 * Compresses text with the engine, inflates it again with zlib and compares the two. One test also
 * checks the header bytes and the size at several levels; the other covers empty input.
 */
#include "engine/http/Gzip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace {

// Inflates with zlib's own gzip reader, as a receiving server would.
std::string Inflate(const std::string& gzip) {
    z_stream stream{};
    // Adding 16 to the 15 window bits makes zlib take gzip framing only, so a bare zlib or raw
    // deflate stream ends in an error.
    EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    stream.avail_in = static_cast<uInt>(gzip.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

TEST(GzipTest, CompressesToOneGzipMemberThatInflatesBackAtEveryLevel) {
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text +=
            "{\"category\":\"design\",\"event_id\":\"Analytics:TestEvent\",\"n\":" + std::to_string(i) + "},";
    }
    for (const int level : {0, 1, 6, 9}) {
        const std::string gzip = engine::Gzip::Compress(text, level);
        // A gzip member has a 10-byte header and an 8-byte trailer, so nothing valid is shorter
        // than 18 bytes.
        ASSERT_GE(gzip.size(), 18u);
        EXPECT_EQ(static_cast<unsigned char>(gzip[0]), 0x1f);
        EXPECT_EQ(static_cast<unsigned char>(gzip[1]), 0x8b);
        EXPECT_EQ(Inflate(gzip), text) << "level " << level;
        // Level 0 stores without compressing, so only the other levels must shrink the text.
        if (level > 0) {
            EXPECT_LT(gzip.size(), text.size() / 4);
        }
    }
}

TEST(GzipTest, AnEmptyInputIsAValidEmptyStream) {
    EXPECT_EQ(Inflate(engine::Gzip::Compress("")), "");
}

}  // namespace
