/*
 * Keeps a type's described fields in order and runs reads, writes and copies of whole objects
 * through them. Reading is driven by the members of the JSON, while writing and copying go through
 * the table, so a read may touch only some fields.
 */
#include "engine/content/FieldTable.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

void FieldTable::Add(std::shared_ptr<const FieldBase> field) {
    if (FindField(field->Name())) {
        LogError("content: the field '" + field->Name() + "' is described twice; the second is ignored");
        return;
    }
    // The flag must be updated before the next line moves `field` away and leaves it null. It only
    // ever turns on.
    _remaps = _remaps || field->Remaps();
    _fields.push_back(std::move(field));
}

const FieldBase* FieldTable::FindField(std::string_view name) const {
    for (const auto& field : _fields) {
        if (field->Name() == name) {
            return field.get();
        }
    }
    return nullptr;
}

bool FieldTable::ReadObject(void* object, const nlohmann::json& value, ReadContext& context,
                            std::string_view typeName,
                            std::initializer_list<std::string_view> reserved) const {
    if (!value.is_object()) {
        return context.Expect("an object with the fields of " + std::string(typeName), value);
    }
    for (const auto& [key, member] : value.items()) {
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) {
            continue;
        }
        ReadContext::Scope scope(context, key);
        // An unknown name only warns. ForgiveUnknownValue is asked just after a failed read, and a
        // refusal stops the loop, leaving earlier members stored.
        const FieldBase* field = FindField(key);
        if (!field) {
            context.Warn(std::string(typeName) + " has no field of this name; it is ignored");
        } else if (!field->Read(object, member, context) && !context.ForgiveUnknownValue(key)) {
            return false;
        }
    }
    return true;
}

void FieldTable::WriteObject(const void* object, nlohmann::json& out, WriteContext& context) const {
    for (const auto& field : _fields) {
        out[field->Name()] = field->Write(object, context);
    }
}

void FieldTable::CopyObject(const void* source, void* target, const RemapTable& remap) const {
    // Members that are not described are left untouched in the target.
    for (const auto& field : _fields) {
        field->Copy(source, target, remap);
    }
}

}  // namespace engine
