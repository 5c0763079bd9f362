#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "engine/content/FieldCodec.h"
#include "engine/content/FieldTable.h"
#include "engine/di/Container.h"

namespace engine {

// ---- Fields -------------------------------------------------------------------------

// A data member of T (or of one of its bases) read, written and copied by the codec of its type.
template <class T, class V>
class MemberField final : public FieldBase {
public:
    MemberField(std::string name, V T::*member) : FieldBase(std::move(name)), _member(member) {}

    bool Read(void* object, const nlohmann::json& value, ReadContext& context) const override {
        return ReadValue(value, static_cast<T*>(object)->*_member, context);
    }
    nlohmann::json Write(const void* object, WriteContext& context) const override {
        return WriteValue(static_cast<const T*>(object)->*_member, context);
    }
    void Copy(const void* source, void* target, const RemapTable& remap) const override {
        CopyValue(static_cast<const T*>(source)->*_member, static_cast<T*>(target)->*_member, remap);
    }
    bool Remaps() const override { return FieldCodec<V>::kRemaps; }

private:
    V T::*_member;
};

// A field described by base class B, seen through a pointer to the derived T.
template <class T, class B>
class BaseField final : public FieldBase {
public:
    explicit BaseField(std::shared_ptr<const FieldBase> inner)
        : FieldBase(inner->Name()), _inner(std::move(inner)) {}

    bool Read(void* object, const nlohmann::json& value, ReadContext& context) const override {
        return _inner->Read(AsBase(object), value, context);
    }
    nlohmann::json Write(const void* object, WriteContext& context) const override {
        return _inner->Write(AsBase(object), context);
    }
    void Copy(const void* source, void* target, const RemapTable& remap) const override {
        _inner->Copy(AsBase(source), AsBase(target), remap);
    }
    bool Remaps() const override { return _inner->Remaps(); }

private:
    static B* AsBase(void* object) { return static_cast<T*>(object); }
    static const B* AsBase(const void* object) { return static_cast<const T*>(object); }

    std::shared_ptr<const FieldBase> _inner;
};

// ---- Describing a type --------------------------------------------------------------

// What a type's static `Describe(engine::TypeInfo<T>&)` fills in: its editable fields, the base whose
// fields it shares, and for components the `Construct` method injection calls.
template <class T>
class TypeInfo : public FieldTable {
public:
    using Injector = std::function<void(T&, const di::Container&, std::string_view requester)>;

    // ---- Describing ----------------------------------------------------------------
    template <class U, class V>
    requires std::is_base_of_v<U, T> TypeInfo& Field(std::string name,
                                                     V U::*member) {  // a data member of T or of a base
        Add(std::make_shared<MemberField<T, V>>(std::move(name), static_cast<V T::*>(member)));
        return *this;
    }
    template <class B>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>)
        TypeInfo& Base();  // every field (and the injection) B describes; call it first
    template <class U, class R, class... Args>
    requires std::is_base_of_v<U, T> TypeInfo& Inject(
        R (U::*construct)(Args...));  // arguments are references or pointers to bound types
    TypeInfo& Registry() {            // injected before every other component of its scene
        _registry = true;
        return *this;
    }

    // ---- Injection -----------------------------------------------------------------
    bool HasInjection() const { return static_cast<bool>(_injector); }
    bool IsRegistry() const { return _registry; }
    const Injector& GetInjector() const { return _injector; }

private:
    // A reference parameter gets the bound instance, a pointer parameter its address; both must be bound.
    template <class Arg>
    static Arg Resolve(const di::Container& container, std::string_view requester) {
        static_assert(std::is_reference_v<Arg> || std::is_pointer_v<Arg>,
                      "Construct takes its dependencies as references or pointers");
        if constexpr (std::is_reference_v<Arg>) {
            return container.Resolve<std::remove_cvref_t<Arg>>(requester);
        } else {
            return &container.Resolve<std::remove_cv_t<std::remove_pointer_t<Arg>>>(requester);
        }
    }

    Injector _injector;
    bool _registry = false;
};

// The table of T, described once on first use.
template <class T>
const TypeInfo<T>& TypeInfoOf() {
    static const TypeInfo<T> info = [] {
        TypeInfo<T> described;
        if constexpr (DescribedRecord<T>) {
            ContentAccess::Describe(described);
        }
        return described;
    }();
    return info;
}

// ---- Template definitions ----------------------------------------------------------

template <class T>
template <class B>
requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) TypeInfo<T>
&TypeInfo<T>::Base() {
    const TypeInfo<B>& base = TypeInfoOf<B>();
    for (std::size_t i = 0; i < base.FieldCount(); ++i) {
        Add(std::make_shared<BaseField<T, B>>(base.SharedField(i)));
    }
    if (base.HasInjection()) {
        _injector = [inject = base.GetInjector()](T& object, const di::Container& container,
                                                  std::string_view requester) {
            inject(static_cast<B&>(object), container, requester);
        };
    }
    _registry = _registry || base.IsRegistry();
    return *this;
}

template <class T>
template <class U, class R, class... Args>
requires std::is_base_of_v<U, T> TypeInfo<T>
&TypeInfo<T>::Inject(R (U::*construct)(Args...)) {
    _injector = [construct](T& object, const di::Container& container, std::string_view requester) {
        // Braces resolve the arguments left to right, so the first missing binding is the one reported.
        std::tuple<Args...> arguments{Resolve<Args>(container, requester)...};
        std::apply([&](auto&&... each) { (object.*construct)(std::forward<decltype(each)>(each)...); },
                   arguments);
    };
    return *this;
}

}  // namespace engine
