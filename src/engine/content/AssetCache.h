#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/content/AssetTypeInfo.h"
#include "engine/content/ContentResult.h"

namespace engine {

// Data assets loaded so far, by file, shared by everyone who refers to them. Assets are plain records
// that belong to no world, so the cache lives for the run. Content loads on the main thread.
class AssetCache {
public:
    static AssetCache& Instance();

    // The asset of `type` at `resourcePath`, read on first use. A file that fails is not kept, so a
    // corrected file loads on the next try.
    ContentResult<std::shared_ptr<const void>> Load(const AssetTypeInfo& type, std::string_view resourcePath);
    void Clear();  // later loads read the files again; assets already handed out stay valid

private:
    struct Entry {
        std::shared_ptr<const void> asset;
        const AssetTypeInfo* type;
    };
    ContentResult<std::shared_ptr<const void>> Read(const AssetTypeInfo& type, const std::string& file);

    std::unordered_map<std::string, Entry> _assets;
    std::set<std::string> _loading;  // files being read now: an asset referring back to one is a cycle
};

}  // namespace engine
