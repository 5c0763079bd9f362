#pragma once

#include <string>
#include <unordered_map>

namespace engine {

class Node;

// The state of one write to JSON: the local ids under which the nodes being written can be referenced.
// A reference to a node without an id (outside the written tree) is written as null, with a warning.
class WriteContext {
public:
    WriteContext() = default;
    explicit WriteContext(const std::unordered_map<const Node*, std::string>* ids) : _ids(ids) {}

    const std::string* IdOf(const Node& node) const {
        if (!_ids) {
            return nullptr;
        }
        auto found = _ids->find(&node);
        return found == _ids->end() ? nullptr : &found->second;
    }

private:
    const std::unordered_map<const Node*, std::string>* _ids = nullptr;
};

}  // namespace engine
