#include "engine/http/Gzip.h"

#include <stdexcept>

#include <zlib.h>

namespace engine {

namespace {
constexpr int kGzipWindowBits = 15 + 16;  // the largest window, with a gzip header and trailer
constexpr int kMemoryLevel = 8;
constexpr unsigned kChunk = 16 * 1024;
constexpr std::size_t kExpectedShrink = 4;  // JSON text gzips to well under a quarter of its size
}  // namespace

std::string Gzip::Compress(std::string_view data, int level) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, kGzipWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("gzip: cannot start a stream at level " + std::to_string(level));
    }
    // Out in chunks rather than into a buffer of the worst case's size: a body shrinks to a fraction
    // of its text, and a buffer that large would be mapped afresh and zero-filled for every body.
    std::string out;
    out.reserve(data.size() / kExpectedShrink + kChunk);
    unsigned char chunk[kChunk];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = kChunk;
        result = deflate(&stream, Z_FINISH);
        out.append(reinterpret_cast<const char*>(chunk), kChunk - stream.avail_out);
    }
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("gzip: the stream did not finish");
    }
    return out;
}

}  // namespace engine
