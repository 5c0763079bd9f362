#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentResult.h"

namespace engine {

class Component;
class ComponentTypeInfo;
class Node;

// A node of the file being read that references may point at, with its components in file order.
struct ReferenceTarget {
    Node* node = nullptr;
    std::vector<std::pair<Component*, const ComponentTypeInfo*>> components;
};
using ReferenceTargets = std::map<std::string, ReferenceTarget, std::less<>>;  // by the node's local id

// The state of one read of a JSON document: the file, where in it the reader is, the first failure
// and what local references may point at. Every value read reports its failure here, so each error
// carries the file and the JSON pointer of the value that was refused.
class ReadContext {
public:
    explicit ReadContext(std::string file) : _file(std::move(file)) {}

    // ---- Location ------------------------------------------------------------------
    // Appends one token to the JSON pointer while it lives.
    class Scope {
    public:
        Scope(ReadContext& context, std::string_view key);
        Scope(ReadContext& context, std::size_t index);
        ~Scope() { _context._pointer.resize(_length); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& _context;
        std::size_t _length;
    };
    // Moves the pointer to one saved earlier while it lives, for a second pass over a document.
    class Jump {
    public:
        Jump(ReadContext& context, std::string pointer)
            : _context(context), _saved(std::move(context._pointer)) {
            _context._pointer = std::move(pointer);
        }
        ~Jump() { _context._pointer = std::move(_saved); }
        Jump(const Jump&) = delete;
        Jump& operator=(const Jump&) = delete;

    private:
        ReadContext& _context;
        std::string _saved;
    };
    const std::string& File() const { return _file; }
    const std::string& Pointer() const { return _pointer; }

    // ---- Outcome -------------------------------------------------------------------
    bool Fail(std::string message);  // keeps the first failure; returns false
    // Fails for a value of the right kind that names nothing usable: an enumeration name or number no
    // value has, a template with no file, a data asset that is missing or broken, a reference to a node
    // or component the file does not have, a call's target that is not there. A file written for a
    // newer or older game, a typing slip or one broken file elsewhere. Where the reader named a
    // subject, the field holding it may be let go instead (`ForgiveUnknownValue`).
    bool FailUnknownValue(std::string message);
    bool Expect(std::string_view expected,
                const nlohmann::json& got);     // Fail("expected X, got <kind of got>")
    void Warn(std::string_view message) const;  // a log warning naming file and pointer
    bool Failed() const { return _failed; }
    const ContentError& Error() const { return _error; }  // the first failure

    // ---- Fields that keep their default -------------------------------------------
    // While it lives, fields are read for `subject` ("Collectable on node 'Game/Pile/Drop0'"), and a
    // field whose value names nothing usable keeps its default rather than refusing the file.
    class Subject {
    public:
        Subject(ReadContext& context, std::string subject)
            : _context(context), _saved(std::move(context._subject)) {
            _context._subject = std::move(subject);
        }
        ~Subject() { _context._subject = std::move(_saved); }
        Subject(const Subject&) = delete;
        Subject& operator=(const Subject&) = delete;

    private:
        ReadContext& _context;
        std::string _saved;
    };
    // After `field` refused its value: when that was only a value naming nothing usable and a subject
    // is named, logs an error naming the subject and the field, clears the failure and returns true
    // (the field keeps what it had); otherwise changes nothing and returns false.
    bool ForgiveUnknownValue(std::string_view field);

    // ---- References ----------------------------------------------------------------
    void SetTargets(const ReferenceTargets* targets) { _targets = targets; }
    const ReferenceTargets* Targets() const { return _targets; }  // null: the file has no nodes

private:
    std::string _file;
    std::string _pointer;
    ContentError _error;
    bool _failed = false;
    bool _unknownValue = false;  // the failure is a value naming nothing known
    std::string _subject;        // empty: every failure refuses the file
    const ReferenceTargets* _targets = nullptr;
};

std::string DescribeJson(const nlohmann::json& value);  // "a string", "an integer", "an object" ...

// Checks that `document` is an object whose "kind" is `kind` ("scene", "template", "asset") and warns
// about top-level members other than "kind" and `members`.
bool ExpectDocument(const nlohmann::json& document, std::string_view kind,
                    std::initializer_list<std::string_view> members, ReadContext& context);

}  // namespace engine
