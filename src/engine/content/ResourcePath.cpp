/*
 * Maps resource paths to files under two roots and carries JSON documents between files and
 * memory. Both roots are process-wide state that each lookup reads afresh, so replacing one
 * affects the next `ResourceFile` call. Failures come back as a `ContentError` with an empty
 * pointer, because they concern the file as a whole.
 */
#include "engine/content/ResourcePath.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

namespace {

// Built on the first call, so code that runs during static initialization can already ask for it.
std::filesystem::path& Root() {
    static std::filesystem::path root = NIGHTFARM_ASSETS_DIR;
    return root;
}

std::filesystem::path& GeneratedRoot() {
    static std::filesystem::path root = NIGHTFARM_GENERATED_ASSETS_DIR;
    return root;
}

// Compares whole path parts: "A/../B" is refused even though it would stay inside the root, while
// a name like "a..b" passes.
bool ClimbsOut(const std::filesystem::path& relative) {
    for (const auto& part : relative) {
        if (part == "..") {
            return true;
        }
    }
    return false;
}

// nlohmann's messages start with a "[json.exception.parse_error.101] " tag the reader does not need.
std::string ParseMessage(const nlohmann::json::parse_error& error) {
    std::string message = error.what();
    const std::size_t tagEnd = message.find("] ");
    return tagEnd == std::string::npos ? message : message.substr(tagEnd + 2);
}

}  // namespace

const std::filesystem::path& AssetsRoot() {
    return Root();
}

void SetAssetsRoot(std::filesystem::path root) {
    Root() = std::move(root);
}

const std::filesystem::path& GeneratedAssetsRoot() {
    return GeneratedRoot();
}

void SetGeneratedAssetsRoot(std::filesystem::path root) {
    GeneratedRoot() = std::move(root);
}

ContentResult<std::filesystem::path> ResourceFile(std::string_view resourcePath) {
    const std::filesystem::path relative(resourcePath);
    if (resourcePath.empty() || relative.is_absolute() || ClimbsOut(relative)) {
        return ContentError{std::string(resourcePath), "",
                            "expected a resource path inside the assets root, like \"Characters/Peasant\""};
    }
    // Appended as text because replacing the extension would cut a name with a dot: "Maps/v1.2"
    // has to become "Maps/v1.2.json", not "Maps/v1.json".
    const std::filesystem::path name(std::string(resourcePath) + ".json");
    std::filesystem::path file = AssetsRoot() / name;
    // The assets root wins when both roots hold the name. When neither does, the assets path is
    // still returned, so success here doesn't mean that the file exists.
    if (std::error_code error; !GeneratedRoot().empty() && !std::filesystem::exists(file, error)) {
        std::filesystem::path generated = GeneratedRoot() / name;
        if (std::filesystem::exists(generated, error)) {
            return generated;
        }
    }
    return file;
}

ContentResult<nlohmann::json> ReadJsonFile(const std::filesystem::path& file) {
    std::error_code status;
    // Checked before opening, since on some platforms a directory opens as a stream and only fails
    // once it is read.
    if (!std::filesystem::is_regular_file(file, status)) {
        return ContentError{file.string(), "",
                            std::filesystem::exists(file, status) ? "expected a file, found something else"
                                                                  : "expected a file, there is none"};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return ContentError{file.string(), "",
                            std::string("expected a readable file: ") + std::strerror(errno)};
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& error) {
        return ContentError{file.string(), "", "expected well-formed JSON: " + ParseMessage(error)};
    }
}

ContentStatus WriteJsonFile(const std::filesystem::path& file, const nlohmann::json& document) {
    std::filesystem::path temporary = file;
    // Appends to the whole name, so "a.json" goes through "a.json.tmp" in the same folder, and the
    // rename needn't cross file systems.
    temporary += ".tmp";
    {
        // The inner block closes the stream before the rename, which some platforms refuse for an
        // open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // With `replace`, invalid UTF-8 in a string is written as the replacement character, where
        // the default handler would throw.
        out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        if (!out) {
            return ContentError{file.string(), "",
                                std::string("expected a writable file: ") + std::strerror(errno)};
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        return ContentError{file.string(), "", "expected a writable file: " + error.message()};
    }
    return {};
}

}  // namespace engine
