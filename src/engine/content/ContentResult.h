#pragma once

#include <string>
#include <utility>
#include <variant>

namespace engine {

// Why a piece of content was refused: which file, where in it, and what was expected there.
struct ContentError {
    std::string file;     // the file's path, or a label for content that did not come from a file
    std::string pointer;  // JSON pointer to the offending value ("/nodes/3/components/0/_maxCapacity");
                          // empty: the whole file
    std::string message;  // what was expected and what was found ("expected an integer, got a string")

    std::string ToString() const;  // "file: pointer: message", one line
};

// The value a content operation produced, or the error that refused it. The content API hands errors
// back this way instead of throwing: a broken file is bad input, and the caller decides what it costs.
template <class T>
class ContentResult {
public:
    ContentResult(T value) : _state(std::in_place_index<0>, std::move(value)) {}
    ContentResult(ContentError error) : _state(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return _state.index() == 0; }
    explicit operator bool() const { return Ok(); }
    T& Value() & { return std::get<0>(_state); }  // only when Ok()
    const T& Value() const& { return std::get<0>(_state); }
    T&& Value() && { return std::get<0>(std::move(_state)); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    const ContentError& Error() const { return std::get<1>(_state); }  // only when !Ok()

private:
    std::variant<T, ContentError> _state;
};

template <>
class ContentResult<void> {
public:
    ContentResult() = default;
    ContentResult(ContentError error) : _error(std::move(error)), _ok(false) {}

    bool Ok() const { return _ok; }
    explicit operator bool() const { return _ok; }
    const ContentError& Error() const { return _error; }  // only when !Ok()

private:
    ContentError _error;
    bool _ok = true;
};

using ContentStatus = ContentResult<void>;

inline std::string ContentError::ToString() const {
    std::string line = file;
    if (!pointer.empty()) {
        line += ": " + pointer;
    }
    return line + ": " + message;
}

}  // namespace engine
