// Content files as the game reads them, with every content type the game registers: any file loaded as
// a scene, instantiated as a template and loaded as a data asset is refused with an error naming the file,
// or builds its nodes (their OnCreate and OnActivate run) and is torn down with its world, never a crash.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/content/AssetCache.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourcePath.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/services/GameStartup.h"

namespace {

constexpr const char* kFuzzedFile = "Fuzzed";

// A scratch assets root holding the fuzzed file beside links to the real content folders, so that a
// file may name the game's own templates and assets, as the real ones do.
const std::filesystem::path& FuzzAssetsRoot() {
    static const std::filesystem::path root = [] {
        char pattern[] = "/tmp/nightfarm-content-fuzz-XXXXXX";
        std::filesystem::path made = mkdtemp(pattern);
        for (const auto& entry : std::filesystem::directory_iterator(NIGHTFARM_ASSETS_DIR)) {
            if (entry.is_directory()) {
                std::filesystem::create_directory_symlink(entry.path(), made / entry.path().filename());
            }
        }
        std::atexit([] { std::filesystem::remove_all(FuzzAssetsRoot()); });
        return made;
    }();
    return root;
}

// The asset type a file names, if it names a registered one: a data asset is always loaded as the
// type its reader asks for, and the file's own "type" is what a matching reader would ask.
const engine::AssetTypeInfo* NamedAssetType(std::string_view text) {
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object() || !document.contains("type") || !document["type"].is_string()) {
        return nullptr;
    }
    return engine::TypeRegistry::Instance().FindAsset(document["type"].get<std::string>());
}

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// A refusal always names the file it refused.
template <class Result>
void CheckRefusalNamesFile(const Result& result) {
    if (!result) {
        Check(result.Error().file.find(kFuzzedFile) != std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::SetLogToStderr(false);
    Ostravine::Lite::Bootstrap::GameStartup::RegisterContentTypes();
    engine::SetAssetsRoot(FuzzAssetsRoot());
    engine::SetGeneratedAssetsRoot({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::ofstream(FuzzAssetsRoot() / (std::string(kFuzzedFile) + ".json"), std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    engine::AssetCache::Instance().Clear();

    {
        engine::World world;
        engine::Scene& scene = world.CreateScene("Fuzzed", 1);
        CheckRefusalNamesFile(engine::LoadScene(kFuzzedFile, scene));
        CheckRefusalNamesFile(engine::Instantiate(kFuzzedFile, scene));
    }
    if (const engine::AssetTypeInfo* type = NamedAssetType(text)) {
        CheckRefusalNamesFile(engine::AssetCache::Instance().Load(*type, kFuzzedFile));
    }
    return 0;
}
