#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/FieldCodec.h"

namespace engine {

// Names a template (a reusable node tree) by resource path, for `Instantiate`. In content:
// {"template": "Characters/Peasant"}, or null for none. Reading one checks that the file exists; the
// template itself is parsed on its first instantiation, which is where a broken one is reported (a
// template may name itself, and many named ones are never made in a run).
class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(std::string resourcePath) : _path(std::move(resourcePath)) {}

    const std::string& Path() const { return _path; }
    bool IsSet() const { return !_path.empty(); }
    explicit operator bool() const { return IsSet(); }
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;

private:
    std::string _path;
};

bool ReadTemplateRef(const nlohmann::json& value, TemplateRef& out, ReadContext& context);

template <>
struct FieldCodec<TemplateRef> {
    static constexpr bool kRemaps = false;
    static bool Read(const nlohmann::json& value, TemplateRef& out, ReadContext& context) {
        return ReadTemplateRef(value, out, context);
    }
    static nlohmann::json Write(const TemplateRef& value, WriteContext&) {
        return value ? nlohmann::json{{"template", value.Path()}} : nlohmann::json(nullptr);
    }
};

}  // namespace engine
