#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

namespace engine {

class Component;

// The constant a wired call may hand its operation instead of the event's own arguments.
using CallArgument = std::variant<std::monostate, bool, int, float, std::string>;

// The alternative of CallArgument a parameter of type D takes; 0 when no constant fits it.
template <class D>
constexpr std::size_t kConstantKind = std::is_same_v<D, bool>          ? 1
                                      : std::is_same_v<D, int>         ? 2
                                      : std::is_same_v<D, float>       ? 3
                                      : std::is_same_v<D, std::string> ? 4
                                                                       : 0;

// The name of an operation's or event's parameter type in messages: "string" rather than its spelling
// in the standard library.
std::string ParameterTypeName(const std::type_info& type);

// One operation a component type offers calls wired in content (`t.Operation("Play", &T::Play)`),
// made on a component of that type through an untyped reference.
class OperationBase {
public:
    OperationBase(std::string name, const std::type_info& signature, std::string parameters,
                  std::size_t arity, std::size_t constantKind)
        : _name(std::move(name)),
          _signature(signature),
          _parameters(std::move(parameters)),
          _arity(arity),
          _constantKind(constantKind) {}
    virtual ~OperationBase() = default;

    const std::string& Name() const { return _name; }
    // typeid(void(D...)) of its decayed parameters: equal to an event's when the event's arguments fit.
    const std::type_info& Signature() const { return _signature; }
    const std::string& Parameters() const { return _parameters; }  // "(bool)", for messages
    std::size_t Arity() const { return _arity; }
    // One parameter a constant fits: its alternative of CallArgument; otherwise 0.
    std::size_t ConstantKind() const { return _constantKind; }

    virtual void Invoke(Component& target) const = 0;  // an operation without parameters
    // An operation whose one parameter takes `argument`, which holds its ConstantKind.
    virtual void InvokeConstant(Component& target, const CallArgument& argument) const = 0;

private:
    std::string _name;
    const std::type_info& _signature;
    std::string _parameters;
    std::size_t _arity;
    std::size_t _constantKind;
};

// An operation taking (D...) by value: what an event of those arguments calls it through.
template <class... D>
class OperationFor : public OperationBase {
public:
    explicit OperationFor(std::string name, std::string parameters)
        : OperationBase(std::move(name), typeid(void(D...)), std::move(parameters), sizeof...(D),
                        ConstantKindOf()) {}

    virtual void InvokeWith(Component& target, D... arguments) const = 0;

private:
    static constexpr std::size_t ConstantKindOf() {
        if constexpr (sizeof...(D) == 1) {
            return (kConstantKind<D> + ...);
        } else {
            return 0;
        }
    }
};

// The operations of one type, in the order they were described. A type's own operation replaces one
// of the same name it took from a base, as an override does.
class OperationTable {
public:
    void Add(std::shared_ptr<const OperationBase> operation);

    std::size_t Count() const { return _operations.size(); }
    const std::shared_ptr<const OperationBase>& SharedAt(std::size_t index) const {
        return _operations[index];
    }
    const OperationBase* Find(std::string_view name) const;
    std::string NameList() const;  // "Play, Pulse", for messages

private:
    std::vector<std::shared_ptr<const OperationBase>> _operations;
};

}  // namespace engine
