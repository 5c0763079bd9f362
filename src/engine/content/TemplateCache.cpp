/*
 * Hands out parsed templates keyed by file, reading each on first request and refusing one that is
 * requested again while its own read is still running.
 */
#include "engine/content/TemplateCache.h"

#include "engine/content/PrototypeReader.h"
#include "engine/content/ResourcePath.h"

namespace engine {

ContentResult<const Prototype*> TemplateCache::Get(std::string_view resourcePath) {
    auto file = ResourceFile(resourcePath);
    if (!file) {
        return file.Error();
    }
    std::string key = file.Value().string();
    if (auto found = _templates.find(key); found != _templates.end()) {
        return found->second.get();
    }
    // When A places B and B places A, the second request for A finds its key here and fails
    // instead of recursing forever.
    if (!_reading.insert(key).second) {
        return ContentError{key, "", "expected a template that does not place itself, but it does"};
    }
    auto read = PrototypeReader::ReadFile(_world, resourcePath, PrototypeReader::Kind::Template);
    _reading.erase(key);
    if (!read) {
        return read.Error();
    }
    // Taken before the move; the prototype stays at this address when the map grows.
    const Prototype* prototype = read.Value().get();
    _templates.emplace(std::move(key), std::move(read.Value()));
    return prototype;
}

}  // namespace engine
