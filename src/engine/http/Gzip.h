#pragma once

#include <string>
#include <string_view>

namespace engine {

// gzip streams (RFC 1952) as HTTP bodies carry them.
class Gzip {
public:
    static constexpr int kDefaultLevel = 6;  // zlib's own default: most of the gain for little time

    // The whole of `data` as one gzip member. [Limit: 0 <= level <= 9]
    static std::string Compress(std::string_view data, int level = kDefaultLevel);
};

}  // namespace engine
