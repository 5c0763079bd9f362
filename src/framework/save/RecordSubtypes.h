#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/content/TypeRegistry.h"

namespace Ostravine::Lite::Utils {

// The record types a stored `std::shared_ptr<B>` may hold besides B itself. A stored value names its
// type in a "$type" member, and whoever edits the file chooses that text, so reading accepts only a
// type listed here for B: naming any other type, registered or not, gives the caller's default.
//
// Registering: `RecordSubtypes<Orb>::Register<FireOrb>("FireOrb")` also registers FireOrb as a
// content record type under that name; as with every registration, the game's start-up makes it.
template <class B>
class RecordSubtypes {
public:
    struct Subtype {
        const engine::AssetTypeInfo* info;           // name and field table of the derived type
        std::function<std::shared_ptr<B>()> create;  // a default-constructed one, seen as a B
    };

    // ---- Registering ---------------------------------------------------------------
    template <class D>
    requires(std::is_base_of_v<B, D> && !std::is_same_v<B, D>) static void Register(std::string name) {
        static_assert(std::is_polymorphic_v<B>, "a base of stored subtypes needs a virtual destructor");
        const engine::AssetTypeInfo& info = engine::RegisterAssetType<D>(std::move(name));
        if (!Find(info.Type())) {
            Table().push_back({&info, [] { return std::make_shared<D>(); }});
        }
    }

    // ---- Lookup --------------------------------------------------------------------
    static const Subtype* Find(std::string_view name) {
        return FindIf([name](const Subtype& each) { return each.info->Name() == name; });
    }
    static const Subtype* Find(const std::type_info& type) {
        return FindIf([&type](const Subtype& each) { return each.info->Type() == type; });
    }

private:
    template <class Match>
    static const Subtype* FindIf(Match match) {
        const auto found = std::find_if(Table().begin(), Table().end(), match);
        return found == Table().end() ? nullptr : &*found;
    }
    static std::vector<Subtype>& Table() {
        static std::vector<Subtype> table;
        return table;
    }
};

}  // namespace Ostravine::Lite::Utils
