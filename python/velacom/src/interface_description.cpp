/*
 * Reads an interface's type information into an InterfaceDescription: its name, its IID and one
 * MemberEntry per function, with parameter names, types and in-out flags. describe_interface
 * caches these by IID in a process-wide map under a mutex, so every later object of the same
 * interface shares one description. Each TYPEATTR and FUNCDESC taken from ITypeInfo is released on
 * both the normal and the throwing path.
 */
#include "interface_description.h"

#include <map>
#include <mutex>

#include "com_failure.h"
#include "vela/com/bstr.h"
#include "vela/com/com_ptr.h"
#include "vela/com/guid.h"

namespace velapy {

namespace {

using vela::com::ComPtr;

// MEMBERID_NIL asks for the name of the type itself rather than of a member; owned frees the BSTR
// after the conversion.
std::string name_of(ITypeInfo& info) {
    BSTR name = nullptr;
    info.GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    const vela::com::UniqueBstr owned(name);
    return vela::com::to_utf8(name);
}

// The automation names, as the objects' documentation and other automation clients call them.
std::string scalar_name(VARTYPE vt) {
    switch (vt) {
    case VT_UI1: return "byte";
    case VT_I2: return "Integer";
    case VT_I4: return "Long";
    case VT_R4: return "Single";
    case VT_R8: return "Double";
    case VT_BOOL: return "Boolean";
    case VT_BSTR: return "BSTR";
    case VT_VARIANT: return "Variant";
    case VT_DISPATCH: return "Object";
    case VT_VOID: return "void";
    default: return "VT " + std::to_string(vt);
    }
}

struct Typed {
    VARTYPE vt;
    bool by_reference;
    std::string name;
};

// A type as a client passes it: an object (VT_DISPATCH, named by its interface), or a value,
// by reference when the description points at it.
Typed typed(ITypeInfo& info, const TYPEDESC& type) {
    // A pointer to a user-defined type is an interface pointer, so it stays the object itself, not
    // a reference. A pointer to anything else makes a by-reference value: a VT_PTR to VT_I4 gives
    // Long, passed in-out.
    if (type.vt == VT_PTR && type.lptdesc) {
        if (type.lptdesc->vt == VT_USERDEFINED) return typed(info, *type.lptdesc);
        Typed pointed = typed(info, *type.lptdesc);
        pointed.by_reference = true;
        return pointed;
    }
    // Any user-defined type is passed as VT_DISPATCH and named after the referred type; a failing
    // GetRefTypeInfo throws ComFailure.
    if (type.vt == VT_USERDEFINED) {
        ComPtr<ITypeInfo> referred;
        check(info.GetRefTypeInfo(type.hreftype, referred.put()), "GetRefTypeInfo");
        return {VT_DISPATCH, false, name_of(*referred)};
    }
    return {type.vt, false, scalar_name(type.vt)};
}

MemberEntry entry_of(ITypeInfo& info, const FUNCDESC& f) {
    // GetNames returns the member's name first and then the parameter names, hence cParams + 1
    // slots: two parameters need three.
    std::vector<BSTR> names(std::size_t(f.cParams) + 1, nullptr);
    uint32_t count = 0;
    check(info.GetNames(f.memid, names.data(), uint32_t(names.size()), &count), "GetNames");
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < count; ++i) {
        texts.push_back(vela::com::to_utf8(names[i]));
        SysFreeString(names[i]);
    }
    // When GetNames returns no names, the member is called "?". The result type starts as void and
    // is replaced below.
    MemberEntry entry{texts.empty() ? "?" : texts[0], f.memid, f.invkind, {}, VT_VOID, "void",
                      (f.wFuncFlags & FUNCFLAG_FHIDDEN) != 0};
    for (int i = 0; i < f.cParams; ++i) {
        const ELEMDESC& p = f.lprgelemdescParam[i];
        const Typed t = typed(info, p.tdesc);
        // A parameter is in-out when its type points at the value or when its flags mark it as
        // out.
        const bool in_out = t.by_reference || (p.paramdesc.wParamFlags & PARAMFLAG_FOUT);
        // Property puts name no parameter: the value is the one.
        const std::string name = std::size_t(i) + 1 < texts.size() ? texts[std::size_t(i) + 1] : "value";
        entry.parameters.push_back({name, t.vt, in_out, t.name});
    }
    const Typed result = typed(info, f.elemdescFunc.tdesc);
    entry.result_vt = result.vt;
    entry.result_type = result.name;
    return entry;
}

std::shared_ptr<const InterfaceDescription> read_description(ITypeInfo& info, const TYPEATTR& attr) {
    auto description = std::make_shared<InterfaceDescription>();
    description->name = name_of(info);
    description->iid = vela::com::to_string(attr.guid);
    // Members are read in type-information order, which is the index Object::call later takes.
    for (uint32_t i = 0; i < attr.cFuncs; ++i) {
        FUNCDESC* f = nullptr;
        check(info.GetFuncDesc(i, &f), "GetFuncDesc");
        try {
            description->members.push_back(entry_of(info, *f));
        } catch (...) {
            info.ReleaseFuncDesc(f);
            throw;
        }
        info.ReleaseFuncDesc(f);
    }
    return description;
}

}  // namespace

std::shared_ptr<const InterfaceDescription> describe_interface(ITypeInfo& info) {
    // One description per interface for the life of the process: the type information of a
    // loaded server does not change.
    static std::mutex guard;
    static std::map<std::string, std::shared_ptr<const InterfaceDescription>> known;
    TYPEATTR* attr = nullptr;
    check(info.GetTypeAttr(&attr), "GetTypeAttr");
    const std::string iid = vela::com::to_string(attr->guid);
    const std::lock_guard lock(guard);
    if (const auto it = known.find(iid); it != known.end()) {
        info.ReleaseTypeAttr(attr);
        return it->second;
    }
    std::shared_ptr<const InterfaceDescription> description;
    try {
        description = read_description(info, *attr);
    } catch (...) {
        info.ReleaseTypeAttr(attr);
        throw;
    }
    info.ReleaseTypeAttr(attr);
    known.emplace(iid, description);
    return description;
}

}  // namespace velapy
