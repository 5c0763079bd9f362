/*
 * Keeps a type's operations in a flat list that is searched by name from the front. Adding
 * compares names first, so a name occurs at most once and the lookup has one possible answer; the
 * rest builds text for messages.
 */
#include "engine/content/OperationTable.h"

#include <algorithm>

#include "engine/di/Container.h"

namespace engine {

std::string ParameterTypeName(const std::type_info& type) {
    return type == typeid(std::string) ? "string" : di::ReadableTypeName(type);
}

// `operation` must not be null, as its name is read. A replacement takes the old slot, so the
// indices used by SharedAt stay put; only this table's pointer changes, not the replaced operation
// itself.
void OperationTable::Add(std::shared_ptr<const OperationBase> operation) {
    auto same = std::find_if(_operations.begin(), _operations.end(),
                             [&](const auto& each) { return each->Name() == operation->Name(); });
    if (same != _operations.end()) {
        *same = std::move(operation);
    } else {
        _operations.push_back(std::move(operation));
    }
}

const OperationBase* OperationTable::Find(std::string_view name) const {
    for (const auto& operation : _operations) {
        if (operation->Name() == name) {
            return operation.get();
        }
    }
    return nullptr;
}

std::string OperationTable::NameList() const {
    std::string names;
    for (const auto& operation : _operations) {
        names += (names.empty() ? "" : ", ") + operation->Name();
    }
    return names.empty() ? "none" : names;
}

}  // namespace engine
