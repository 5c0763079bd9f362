/*
 * Tracks the current position in a JSON document as a pointer string and keeps the first error met
 * there. Scopes extend the pointer while a reader descends, and failures and warnings take their
 * location from it. An error marked as an unknown value can be withdrawn later, in which case it
 * is logged and reading goes on. The free functions describe JSON values and check a document's
 * outer object.
 */
#include "engine/content/ReadContext.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {

// JSON pointer tokens escape '~' and '/' (RFC 6901).
void AppendToken(std::string& pointer, std::string_view token) {
    // One character at a time, so the '~' of an escape is not escaped again: "sinks/crypt_gate" is
    // appended as "/sinks~1crypt_gate".
    pointer += '/';
    for (char c : token) {
        if (c == '~') {
            pointer += "~0";
        } else if (c == '/') {
            pointer += "~1";
        } else {
            pointer += c;
        }
    }
}

}  // namespace

// The length is taken before the key is appended, so it marks the pointer as it was outside this
// scope.
ReadContext::Scope::Scope(ReadContext& context, std::string_view key)
    : _context(context), _length(context._pointer.size()) {
    AppendToken(_context._pointer, key);
}

ReadContext::Scope::Scope(ReadContext& context, std::size_t index)
    : _context(context), _length(context._pointer.size()) {
    AppendToken(_context._pointer, std::to_string(index));
}

bool ReadContext::Fail(std::string message) {
    // Later failures do not replace the first, which is closest to the cause. The result is false
    // in either case, so callers can write `return Fail(...)`.
    if (!_failed) {
        _failed = true;
        _error = ContentError{_file, _pointer, std::move(message)};
    }
    return false;
}

bool ReadContext::FailUnknownValue(std::string message) {
    // Set before Fail, which changes `_failed`. The mark is true only if this error is the one
    // that gets stored; when another is already held, the mark is cleared and that error cannot be
    // forgiven.
    _unknownValue = !_failed;
    return Fail(std::move(message));
}

bool ReadContext::ForgiveUnknownValue(std::string_view field) {
    // Needs a stored error of the unknown-value sort and a subject to name. Without a subject, as
    // in the pass that makes the nodes, the failure stands.
    if (!_failed || !_unknownValue || _subject.empty()) {
        return false;
    }
    LogError(ContentError{
        _error.file, _error.pointer,
        _subject + ", field " + std::string(field) + ": " + _error.message + "; the field keeps its default"}
                 .ToString());
    // Cleared after logging, because the message is built from `_error`. With all three reset, the
    // next failure is recorded as a first one.
    _failed = false;
    _unknownValue = false;
    _error = ContentError{};
    return true;
}

bool ReadContext::Expect(std::string_view expected, const nlohmann::json& got) {
    return Fail("expected " + std::string(expected) + ", got " + DescribeJson(got));
}

void ReadContext::Warn(std::string_view message) const {
    LogWarning(ContentError{_file, _pointer, std::string(message)}.ToString());
}

std::string DescribeJson(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "an integer";
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        // Covers the library's remaining kinds, binary and discarded values.
        default:
            return "an unreadable value";
    }
}

bool ExpectDocument(const nlohmann::json& document, std::string_view kind,
                    std::initializer_list<std::string_view> members, ReadContext& context) {
    if (!document.is_object()) {
        return context.Expect("an object with \"kind\": \"" + std::string(kind) + "\"", document);
    }
    auto found = document.find("kind");
    // A missing, non-string or different kind all fail at /kind. dump() shows the value as JSON,
    // so a wrong string appears in quotes and a missing one as nothing.
    if (found == document.end() || !found->is_string() || *found != kind) {
        ReadContext::Scope scope(context, "kind");
        const std::string got = found == document.end() ? "nothing" : found->dump();
        return context.Fail("expected \"" + std::string(kind) + "\", got " + got);
    }
    for (const auto& [key, member] : document.items()) {
        // "kind" is accepted here for every document, so callers list only their other members.
        if (key != "kind" && std::find(members.begin(), members.end(), key) == members.end()) {
            ReadContext::Scope scope(context, key);
            context.Warn("a " + std::string(kind) + " file has no member of this name; it is ignored");
        }
    }
    return true;
}

}  // namespace engine
