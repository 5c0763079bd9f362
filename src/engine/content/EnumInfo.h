#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class E>
class EnumInfo;

// An enumeration gets readable names in content by a free function beside it, found by argument-
// dependent lookup the first time a field of that type is read or written:
//
//     inline void Describe(engine::EnumInfo<VFXType>& e) {
//         e.Value("collect", VFXType::collect).Value("drop", VFXType::drop);
//     }
//
// Being a header function it cannot be dropped by the linker, so no registration call is needed.
// Content then names values ("drop") or gives them as integers (1); without a Describe only integers
// are accepted.
template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(EnumInfo<E>& info) {
    Describe(info);
};

template <class E>
class EnumInfo {
    static_assert(std::is_enum_v<E>, "EnumInfo is for enumerations");

public:
    using Underlying = std::underlying_type_t<E>;

    // ---- Describing ----------------------------------------------------------------
    EnumInfo& Value(std::string name, E value) {
        _values.emplace_back(std::move(name), value);
        return *this;
    }

    // ---- Lookup --------------------------------------------------------------------
    static const EnumInfo& Get();  // the names of E, described once
    bool HasNames() const { return !_values.empty(); }
    bool Has(E value) const { return NameOf(value) != nullptr; }
    const std::string* NameOf(E value) const {
        for (const auto& [name, each] : _values) {
            if (each == value) {
                return &name;
            }
        }
        return nullptr;
    }
    std::optional<E> FromName(std::string_view name) const {
        for (const auto& [each, value] : _values) {
            if (each == name) {
                return value;
            }
        }
        return std::nullopt;
    }
    std::string NameList() const {  // "collect, drop, blood", for messages
        std::string list;
        for (const auto& [name, value] : _values) {
            list += (list.empty() ? "" : ", ") + name;
        }
        return list;
    }

private:
    std::vector<std::pair<std::string, E>> _values;
};

template <class E>
const EnumInfo<E>& EnumInfo<E>::Get() {
    static const EnumInfo info = [] {
        EnumInfo described;
        if constexpr (DescribedEnum<E>) {
            Describe(described);
        }
        return described;
    }();
    return info;
}

}  // namespace engine
