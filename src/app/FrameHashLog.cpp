/*
 * Formats the frame number and the zero-padded digest as one line, at most 38 characters, and
 * appends it to the stream.
 */
#include "app/FrameHashLog.h"

#include <cstdio>

#include "app/WorldHash.h"

void FrameHashLog::AfterFrame(long long frame) {
    char line[48];
    const int length = std::snprintf(line, sizeof line, "%lld %016llx\n", frame,
                                     static_cast<unsigned long long>(WorldHash::Of(_world)));
    _out.write(line, length);
}
