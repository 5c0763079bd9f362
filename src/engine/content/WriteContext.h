#pragma once

#include <string>
#include <unordered_map>

namespace engine {

class Node;

// The state of one write to JSON: the local ids under which the nodes being written can be referenced.
// A reference to a node without an id (outside the written tree) is written as null, with a warning.
// A write for display (the debug panel) names every referenced node by its path instead: what it
// writes is for a person to read, never to be read back.
class WriteContext {
public:
    WriteContext() = default;
    explicit WriteContext(const std::unordered_map<const Node*, std::string>* ids) : _ids(ids) {}
    static WriteContext ForDisplay() {
        WriteContext context;
        context._forDisplay = true;
        return context;
    }

    bool IsForDisplay() const { return _forDisplay; }

    const std::string* IdOf(const Node& node) const {
        if (!_ids) {
            return nullptr;
        }
        auto found = _ids->find(&node);
        return found == _ids->end() ? nullptr : &found->second;
    }

private:
    const std::unordered_map<const Node*, std::string>* _ids = nullptr;
    bool _forDisplay = false;
};

}  // namespace engine
