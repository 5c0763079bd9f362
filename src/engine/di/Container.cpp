/*
 * Holds the untyped half of the container: readable type names, the binding table and the lookup
 * up the parent chain, which the header's templates call with a type_info.
 */
#include "engine/di/Container.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine::di {

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns malloc'd memory, hence std::free; if it fails, the raw type name is
    // used.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

Container::~Container() {
    // A vector's destructor promises no order, so the newest is freed first by hand: it may use
    // older ones.
    while (!_owned.empty()) {
        _owned.pop_back();
    }
}

void Container::Add(const std::type_info& type, void* instance, std::shared_ptr<const bool> alive) {
    auto [slot, added] = _bindings.try_emplace(type, Binding{instance, std::move(alive)});
    if (!added) {
        throw DuplicateBinding("di: " + ReadableTypeName(type) +
                               " is bound twice in one container; each type has one instance per container");
    }
}

const Container::Binding* Container::Find(const std::type_info& type) const {
    for (const Container* container = this; container; container = container->_parent) {
        auto found = container->_bindings.find(type);
        // A binding whose object has died is passed over and the search goes on, so a parent's
        // binding of the type shows again. A null `alive` means the object is not tracked.
        if (found != container->_bindings.end() && (!found->second.alive || *found->second.alive)) {
            return &found->second;
        }
    }
    return nullptr;
}

void Container::ThrowMissing(const std::type_info& type, std::string_view requester,
                             std::string_view need) const {
    const std::string what = need.empty() ? std::string() : " (" + std::string(need) + ")";
    throw MissingBinding("di: " + std::string(requester) + " needs " + ReadableTypeName(type) + what +
                         ", but no installer bound one (or the bound object was destroyed)");
}

}  // namespace engine::di
