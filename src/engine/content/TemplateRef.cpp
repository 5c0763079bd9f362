/*
 * Reads a template reference from JSON, checking its shape, its path and that the file exists;
 * `out` changes only on success.
 */
#include "engine/content/TemplateRef.h"

#include <filesystem>

#include "engine/content/ResourcePath.h"

namespace engine {

bool ReadTemplateRef(const nlohmann::json& value, TemplateRef& out, ReadContext& context) {
    if (value.is_null()) {
        out = TemplateRef();
        return true;
    }
    if (!value.is_object() || value.size() != 1 || !value.contains("template") ||
        !value.at("template").is_string()) {
        return context.Expect(R"(a template reference {"template": "<resource path>"} or null)", value);
    }
    // From here errors point at the "template" member, while the shape error above points at the
    // whole value.
    ReadContext::Scope scope(context, "template");
    const std::string& path = value.at("template").get_ref<const std::string&>();
    auto file = ResourceFile(path);
    if (!file) {
        // A malformed path is a plain failure, which `ForgiveUnknownValue` doesn't let go; a
        // well-formed path without a file, below, can be forgiven.
        return context.Fail(file.Error().message + ", got \"" + path + "\"");
    }
    std::error_code status;
    if (!std::filesystem::is_regular_file(file.Value(), status)) {
        return context.FailUnknownValue("expected an existing template, there is no file " +
                                        file.Value().string());
    }
    out = TemplateRef(path);
    return true;
}

}  // namespace engine
