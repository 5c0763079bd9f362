#pragma once

#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/content/ContentResult.h"

namespace engine {

// Content is named by resource paths relative to the assets root, without the extension:
// "Characters/Peasant" is <root>/Characters/Peasant.json. The root is the build's assets folder
// (NIGHTFARM_ASSETS_DIR) until `SetAssetsRoot` points elsewhere, as tests do with their fixtures.
// Content the build makes (the build number) lies in a second root in the build tree
// (NIGHTFARM_GENERATED_ASSETS_DIR), so that a build never writes into the sources: a resource path
// names the generated file when the assets root has none of that name.

// ---- Assets root ------------------------------------------------------------------------
const std::filesystem::path& AssetsRoot();
void SetAssetsRoot(std::filesystem::path root);  // content loaded before keeps its cache entries, by file
const std::filesystem::path& GeneratedAssetsRoot();
void SetGeneratedAssetsRoot(std::filesystem::path root);  // empty: no generated content

// ---- Files ------------------------------------------------------------------------------
// The file of a resource path, in the assets root unless only the generated root holds it; refused
// when the path is empty, absolute or climbs out with "..".
ContentResult<std::filesystem::path> ResourceFile(std::string_view resourcePath);
// The parsed contents of a JSON file; refused when it cannot be read or is not well-formed JSON.
ContentResult<nlohmann::json> ReadJsonFile(const std::filesystem::path& file);
// Writes `document` indented, through a temporary file renamed into place, so a crash leaves the old file.
ContentStatus WriteJsonFile(const std::filesystem::path& file, const nlohmann::json& document);

}  // namespace engine
