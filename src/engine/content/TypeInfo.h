#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/content/FieldTable.h"
#include "engine/content/OperationTable.h"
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
    const std::vector<Call>* WiredCalls(const void* object) const override {
        if constexpr (requires(const V& value) { FieldCodec<V>::Calls(value); }) {
            return FieldCodec<V>::Calls(static_cast<const T*>(object)->*_member);
        } else {
            return nullptr;
        }
    }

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
    const std::vector<Call>* WiredCalls(const void* object) const override {
        return _inner->WiredCalls(AsBase(object));
    }

private:
    static B* AsBase(void* object) { return static_cast<T*>(object); }
    static const B* AsBase(const void* object) { return static_cast<const T*>(object); }

    std::shared_ptr<const FieldBase> _inner;
};

// ---- Operations ---------------------------------------------------------------------

// A method of T (or of one of its bases) that calls wired in content make. Its parameters are taken by
// value or by const reference, so the event's arguments and the call's constant can be handed over.
template <class T, class M, class... P>
class MemberOperation final : public OperationFor<std::decay_t<P>...> {
public:
    MemberOperation(std::string name, M method)
        : OperationFor<std::decay_t<P>...>(std::move(name), ParameterNames()), _method(method) {}

    void Invoke(Component& target) const override {
        if constexpr (sizeof...(P) == 0) {
            std::invoke(_method, static_cast<T&>(target));
        }
    }
    void InvokeConstant(Component& target, const CallArgument& argument) const override {
        if constexpr (sizeof...(P) == 1 && (kConstantKind<std::decay_t<P>> + ... + 0) != 0) {
            std::invoke(_method, static_cast<T&>(target), std::get<std::decay_t<P>...>(argument));
        }
    }
    void InvokeWith(Component& target, std::decay_t<P>... arguments) const override {
        std::invoke(_method, static_cast<T&>(target), std::move(arguments)...);
    }

private:
    static std::string ParameterNames() {
        std::string names;
        ((names += (names.empty() ? "" : ", ") + ParameterTypeName(typeid(std::decay_t<P>))), ...);
        return "(" + names + ")";
    }

    M _method;
};

// ---- Describing a type --------------------------------------------------------------

// What a type's static `Describe(engine::TypeInfo<T>&)` fills in: its editable fields, the base whose
// fields it shares, and for components the operations calls wired in content may make and what
// injection gives them: fields set to bound instances and `Construct` methods called with them.
template <class T>
class TypeInfo : public FieldTable {
public:
    // Sets one injected field, or calls one level's Construct with bound instances. A Construct step
    // given a null object only checks that its arguments are bound.
    using InjectionStep = std::function<void(T* object, const di::Container&, std::string_view requester)>;

    // ---- Describing ----------------------------------------------------------------
    template <class U, class V>
    requires std::is_base_of_v<U, T> TypeInfo& Field(std::string name,
                                                     V U::*member) {  // a data member of T or of a base
        Add(std::make_shared<MemberField<T, V>>(std::move(name), static_cast<V T::*>(member)));
        return *this;
    }
    template <class B>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>)
        TypeInfo& Base();  // all B describes; its injected fields and Construct ahead of T's own
    // This level's injection entry point; arguments are references or pointers to bound types. Every
    // level of a hierarchy may have its own: each runs, base first, each with its own arguments.
    template <class U, class R, class... Args>
    requires std::is_base_of_v<U, T> TypeInfo& Inject(R (U::*construct)(Args...));
    // A pointer or `Ref` member set to the bound instance of what it points at, before any Construct.
    template <class U, class V>
    requires std::is_base_of_v<U, T> TypeInfo& Injected(std::string name, V U::*member);
    TypeInfo& Registry() {  // injected before every other component of its scene
        _registry = true;
        return *this;
    }
    template <class U, class R, class... P>
    requires std::is_base_of_v<U, T> TypeInfo& Operation(std::string name,
                                                         R (U::*method)(P...)) {  // callable from content
        return AddOperation<R (U::*)(P...), P...>(std::move(name), method);
    }
    template <class U, class R, class... P>
    requires std::is_base_of_v<U, T> TypeInfo& Operation(std::string name, R (U::*method)(P...) const) {
        return AddOperation<R (U::*)(P...) const, P...>(std::move(name), method);
    }

    // ---- Operations ----------------------------------------------------------------
    const OperationTable& Operations() const { return _operations; }

    // ---- Injection -----------------------------------------------------------------
    bool HasInjection() const { return !_injectedFields.empty() || !_constructs.empty(); }
    bool IsRegistry() const { return _registry; }
    // Sets every injected field, and checks that every argument of every Construct is bound, so that
    // a component missing anything is left alone before any of its Construct ran. Throws
    // di::MissingBinding naming the requester, the type and the field or parameter.
    void InjectFields(T& object, const di::Container& container, std::string_view requester) const;
    void Construct(T& object, const di::Container& container,
                   std::string_view requester) const;  // every level's, base first
    const std::vector<InjectionStep>& InjectedFields() const { return _injectedFields; }
    const std::vector<InjectionStep>& Constructs() const { return _constructs; }

private:
    // A reference parameter gets the bound instance, a pointer parameter its address; both must be bound.
    template <class Arg>
    static Arg Resolve(const di::Container& container, std::string_view requester, std::string_view need) {
        static_assert(std::is_reference_v<Arg> || std::is_pointer_v<Arg>,
                      "Construct takes its dependencies as references or pointers");
        if constexpr (std::is_reference_v<Arg>) {
            return container.Resolve<std::remove_reference_t<Arg>>(requester, need);
        } else {
            return &container.Resolve<std::remove_pointer_t<Arg>>(requester, need);
        }
    }
    // Calls `construct` with arguments resolved from `container`; with a null object only resolves them.
    template <class U, class R, class... Args, std::size_t... I>
    static void CallConstruct(T* object, R (U::*construct)(Args...), const di::Container& container,
                              std::string_view requester, const std::vector<std::string>& needs,
                              std::index_sequence<I...>);
    static std::string ParameterName(std::size_t index, const std::type_info& level) {
        return "parameter " + std::to_string(index + 1) + " of " + ReadableName(level) + "::Construct";
    }

    template <class M, class... P>
    TypeInfo& AddOperation(std::string name, M method) {
        static_assert(std::is_base_of_v<Component, T>, "only component types have operations");
        static_assert(
            ((std::is_same_v<P, std::decay_t<P>> || std::is_same_v<P, const std::decay_t<P>&>)&&...),
            "an operation takes its arguments by value or by const reference");
        _operations.Add(std::make_shared<MemberOperation<T, M, P...>>(std::move(name), method));
        return *this;
    }

    std::vector<InjectionStep> _injectedFields;  // base's first
    std::vector<InjectionStep> _constructs;      // base's first
    bool _registry = false;
    OperationTable _operations;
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

// What an injected member of type V points at: `X*` and `Ref<X>` take the bound X.
template <class V>
struct InjectedTarget;
template <class X>
struct InjectedTarget<X*> {
    using Type = X;
};
template <class X>
struct InjectedTarget<Ref<X>> {
    using Type = X;
};

// ---- Template definitions ----------------------------------------------------------

template <class T>
template <class B>
requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) TypeInfo<T>
&TypeInfo<T>::Base() {
    const TypeInfo<B>& base = TypeInfoOf<B>();
    for (std::size_t i = 0; i < base.FieldCount(); ++i) {
        Add(std::make_shared<BaseField<T, B>>(base.SharedField(i)));
    }
    for (std::size_t i = 0; i < base.Operations().Count(); ++i) {
        _operations.Add(base.Operations().SharedAt(i));
    }
    // Ahead of what T described already, so that the base's injection comes first whatever the order
    // of the calls in Describe.
    auto asBase = [](const auto& inject) {
        return [inject](T* object, const di::Container& container, std::string_view requester) {
            inject(static_cast<B*>(object), container, requester);
        };
    };
    std::vector<InjectionStep> fields;
    for (const auto& inject : base.InjectedFields()) {
        fields.push_back(asBase(inject));
    }
    _injectedFields.insert(_injectedFields.begin(), fields.begin(), fields.end());
    std::vector<InjectionStep> constructs;
    for (const auto& inject : base.Constructs()) {
        constructs.push_back(asBase(inject));
    }
    _constructs.insert(_constructs.begin(), constructs.begin(), constructs.end());
    _registry = _registry || base.IsRegistry();
    return *this;
}

template <class T>
template <class U, class R, class... Args>
requires std::is_base_of_v<U, T> TypeInfo<T>
&TypeInfo<T>::Inject(R (U::*construct)(Args...)) {
    std::vector<std::string> needs;
    for (std::size_t i = 0; i < sizeof...(Args); ++i) {
        needs.push_back(ParameterName(i, typeid(U)));
    }
    _constructs.push_back([construct, needs = std::move(needs)](T* object, const di::Container& container,
                                                                std::string_view requester) {
        CallConstruct(object, construct, container, requester, needs, std::index_sequence_for<Args...>{});
    });
    return *this;
}

template <class T>
template <class U, class R, class... Args, std::size_t... I>
void TypeInfo<T>::CallConstruct(T* object, R (U::*construct)(Args...),
                                [[maybe_unused]] const di::Container& container,
                                [[maybe_unused]] std::string_view requester,
                                [[maybe_unused]] const std::vector<std::string>& needs,
                                std::index_sequence<I...>) {  // unused: a Construct without arguments
    // Braces resolve the arguments left to right, so the first missing binding is the one reported.
    std::tuple<Args...> arguments{Resolve<Args>(container, requester, needs[I])...};
    if (object) {
        std::apply([&](auto&&... each) { (object->*construct)(std::forward<decltype(each)>(each)...); },
                   arguments);
    }
}

template <class T>
template <class U, class V>
requires std::is_base_of_v<U, T> TypeInfo<T>
&TypeInfo<T>::Injected(std::string name, V U::*member) {
    using Target = typename InjectedTarget<V>::Type;
    _injectedFields.push_back([member, need = "field " + std::move(name)](
                                  T* object, const di::Container& container, std::string_view requester) {
        static_cast<U&>(*object).*member = &container.Resolve<Target>(requester, need);
    });
    return *this;
}

template <class T>
void TypeInfo<T>::InjectFields(T& object, const di::Container& container, std::string_view requester) const {
    for (const InjectionStep& inject : _injectedFields) {
        inject(&object, container, requester);
    }
    for (const InjectionStep& construct : _constructs) {
        construct(nullptr, container, requester);
    }
}

template <class T>
void TypeInfo<T>::Construct(T& object, const di::Container& container, std::string_view requester) const {
    for (const InjectionStep& construct : _constructs) {
        construct(&object, container, requester);
    }
}

}  // namespace engine
