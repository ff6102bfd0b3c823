#pragma once
// What a late-binding client knows of an interface: its members as its type information
// describes them, read once per interface and shared by every object of it.

#include <memory>
#include <string>
#include <vector>

#include "vela/com/typeinfo.h"

namespace velapy {

struct Parameter {
    std::string name;
    VARTYPE vt;             // VT_UI1, VT_I2, ... VT_DISPATCH for an object; VT_VARIANT for any value
    bool in_out;            // passed by reference and given back
    std::string type_name;  // "byte", "Integer", ... or the interface's name
};

struct MemberEntry {
    std::string name;
    DISPID id;
    INVOKEKIND kind;
    std::vector<Parameter> parameters;
    VARTYPE result_vt;  // VT_VOID: none
    std::string result_type;
    bool hidden;
};

struct InterfaceDescription {
    std::string name;
    std::string iid;
    std::vector<MemberEntry> members;  // in the order of the type information
};

// The description of `info`'s interface; throws ComFailure when the type information fails.
std::shared_ptr<const InterfaceDescription> describe_interface(ITypeInfo& info);

}  // namespace velapy
