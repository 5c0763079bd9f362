#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ReadContext.h"
#include "engine/content/RemapTable.h"
#include "engine/content/WriteContext.h"

namespace engine {

class Call;

// One described field of a type, seen through an untyped pointer to an object of that exact type.
class FieldBase {
public:
    explicit FieldBase(std::string name) : _name(std::move(name)) {}
    virtual ~FieldBase() = default;

    const std::string& Name() const { return _name; }
    virtual bool Read(void* object, const nlohmann::json& value, ReadContext& context) const = 0;
    virtual nlohmann::json Write(const void* object, WriteContext& context) const = 0;
    virtual void Copy(const void* source, void* target, const RemapTable& remap) const = 0;
    virtual bool Remaps() const = 0;  // holds references that a copy has to remap
    // The calls content wired into this field, when it is an event that takes them; otherwise null.
    virtual const std::vector<Call>* WiredCalls(const void* /*object*/) const { return nullptr; }

private:
    std::string _name;
};

// The described fields of one type, in the order they were described. Reading, writing and copying an
// object go through this one table.
class FieldTable {
public:
    // ---- Describing ----------------------------------------------------------------
    void Add(std::shared_ptr<const FieldBase> field);  // a second field of the same name is refused (logged)

    // ---- Lookup --------------------------------------------------------------------
    std::size_t FieldCount() const { return _fields.size(); }
    const FieldBase& FieldAt(std::size_t index) const { return *_fields[index]; }
    const std::shared_ptr<const FieldBase>& SharedField(std::size_t index) const { return _fields[index]; }
    const FieldBase* FindField(std::string_view name) const;
    bool Remaps() const { return _remaps; }  // some field holds references

    // ---- Whole objects -------------------------------------------------------------
    // Reads every member of the JSON object `value` into `object`. Members named in `reserved` belong to
    // the caller and are skipped; members naming no field are a warning, not an error; fields absent
    // from the JSON keep their value.
    bool ReadObject(void* object, const nlohmann::json& value, ReadContext& context,
                    std::string_view typeName, std::initializer_list<std::string_view> reserved = {}) const;
    void WriteObject(const void* object, nlohmann::json& out, WriteContext& context) const;  // adds members
    void CopyObject(const void* source, void* target, const RemapTable& remap) const;

private:
    std::vector<std::shared_ptr<const FieldBase>> _fields;
    bool _remaps = false;
};

}  // namespace engine
