// velacom-members: what an automation client learns of a class from its type information alone.
// Creates the class of a ProgID, lists every member of its interface with DISPID, kind and
// parameter types, and with a member name (and arguments) calls that member by name.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "vela/com/activation.h"
#include "vela/com/bstr.h"
#include "vela/com/com_ptr.h"
#include "vela/com/error_info.h"
#include "vela/com/typeinfo.h"

namespace {

using vela::com::ComPtr;
using vela::com::to_utf8;
using vela::com::UniqueBstr;

enum ExitCode { kSuccess = 0, kUsage = 1, kCannotCreate = 2, kNoTypeInfo = 3, kCallFailed = 4 };

constexpr const char* kUsageText =
    "usage: velacom-members PROGID [MEMBER [ARGUMENT...]]\n"
    "  Creates the class PROGID and lists every member of its interface from its type\n"
    "  information: DISPID, kind (method, get, put, putref) and parameter types.\n"
    "  With MEMBER, calls it by name instead: a method with the ARGUMENTs, a property's get\n"
    "  without any, its put with one. The result is printed as text.\n";

// Prints the failure, then any description the call left behind, and returns `code` so that
// callers can exit with it directly.
int report(int code, const std::string& what, HRESULT hr) {
    std::fprintf(stderr, "velacom-members: %s: %s\n", what.c_str(), vela::com::describe(hr).c_str());
    if (const std::string reason = vela::com::error_description(); !reason.empty())
        std::fprintf(stderr, "velacom-members: %s\n", reason.c_str());
    return code;
}

// With MEMBERID_NIL this is the type's own name. The HRESULT is not checked, so on failure `name`
// stays null. UniqueBstr frees the name on return, after to_utf8 has copied it.
std::string name_of(ITypeInfo& info, MEMBERID id = MEMBERID_NIL) {
    BSTR name = nullptr;
    info.GetDocumentation(id, &name, nullptr, nullptr, nullptr);
    const UniqueBstr owned(name);
    return to_utf8(name);
}

// Maps a parameter or return type to the name printed in listings. A type not covered here prints
// as "VT" and its number.
std::string type_name(ITypeInfo& info, const TYPEDESC& type) {
    switch (type.vt) {
    case VT_UI1: return "unsigned char";
    case VT_I2: return "short";
    case VT_I4: return "long";
    case VT_R4: return "float";
    case VT_R8: return "double";
    case VT_BOOL: return "VARIANT_BOOL";
    case VT_BSTR: return "BSTR";
    case VT_VARIANT: return "VARIANT";
    case VT_DISPATCH: return "IDispatch";
    case VT_VOID: return "void";
    // The type behind a pointer is printed without a marker, and signature adds "in-out" from the
    // parameter's flags.
    case VT_PTR: return type_name(info, *type.lptdesc);  // an object, or an in-out value (said by its flags)
    // A user-defined type, such as an interface or an enum, is named from its own type
    // information; "?" means that information could not be reached.
    case VT_USERDEFINED: {
        ComPtr<ITypeInfo> referred;
        if (FAILED(info.GetRefTypeInfo(type.hreftype, referred.put()))) return "?";
        return name_of(*referred);
    }
    default: return "VT " + std::to_string(type.vt);
    }
}

std::string kind_name(INVOKEKIND kind) {
    switch (kind) {
    case INVOKE_FUNC: return "method";
    case INVOKE_PROPERTYGET: return "get";
    case INVOKE_PROPERTYPUT: return "put";
    case INVOKE_PROPERTYPUTREF: return "putref";
    }
    return "?";
}

// "PortWrite(DeviceAddress: unsigned char, AddressPointer: unsigned char in-out, ...)" and "-> type".
std::string signature(ITypeInfo& info, const FUNCDESC& f) {
    // Holds at most five names, the member's name and up to four parameter names. Parameters after
    // the fourth are shown by type alone.
    BSTR names[5] = {};
    uint32_t count = 0;
    info.GetNames(f.memid, names, 5, &count);
    std::string text = count ? to_utf8(names[0]) : "?";
    text += "(";
    for (int i = 0; i < f.cParams; ++i) {
        const ELEMDESC& p = f.lprgelemdescParam[i];
        if (i) text += ", ";
        // names[0] is the member, so parameter i is named by names[i + 1]. For example, count 3
        // names parameters 0 and 1 and leaves the rest unnamed.
        if (uint32_t(i) + 1 < count) text += to_utf8(names[i + 1]) + ": ";
        text += type_name(info, p.tdesc);
        if (p.paramdesc.wParamFlags & PARAMFLAG_FOUT) text += " in-out";
    }
    text += ")";
    // A method with a void return gets no "->" part.
    if (f.elemdescFunc.tdesc.vt != VT_VOID) text += " -> " + type_name(info, f.elemdescFunc.tdesc);
    // GetNames filled `count` entries, and each of them is freed here.
    for (uint32_t i = 0; i < count; ++i) SysFreeString(names[i]);
    return text;
}

std::string flags_text(uint16_t flags) {
    std::string text;
    // The set names are joined with ", ": a flags value with the dual and hidden bits prints as
    // "dual, hidden".
    for (auto [flag, name] : {std::pair{TYPEFLAG_FDUAL, "dual"}, std::pair{TYPEFLAG_FHIDDEN, "hidden"},
                              std::pair{TYPEFLAG_FNONEXTENSIBLE, "nonextensible"}})
        if (flags & flag) text += text.empty() ? name : std::string(", ") + name;
    return text;
}

// The class's name from its own type description, found through the interface's library.
std::string class_name(ITypeInfo& interface, const CLSID& clsid) {
    // Returns "?" when the interface has no containing library or the library does not describe
    // the CLSID. The || stops early, so the second call runs only after a library was obtained.
    ComPtr<ITypeLib> library;
    ComPtr<ITypeInfo> coclass;
    if (FAILED(interface.GetContainingTypeLib(library.put(), nullptr)) ||
        FAILED(library->GetTypeInfoOfGuid(clsid, coclass.put())))
        return "?";
    return name_of(*coclass);
}

int list_members(const std::string& progid, const CLSID& clsid, ITypeInfo& info) {
    TYPEATTR* attr = nullptr;
    // attr must be returned with ReleaseTypeAttr once cFuncs has been read.
    if (const HRESULT hr = info.GetTypeAttr(&attr); FAILED(hr)) return report(kNoTypeInfo, "GetTypeAttr", hr);
    std::printf("%s: class %s %s\n", progid.c_str(), class_name(info, clsid).c_str(),
                vela::com::to_string(clsid).c_str());
    std::printf("interface %s %s (%s)\n", name_of(info).c_str(), vela::com::to_string(attr->guid).c_str(),
                flags_text(attr->wTypeFlags).c_str());
    std::printf("%6s  %-6s  %s\n", "DISPID", "kind", "member");
    // Each FUNCDESC is released right after its row is printed. A description that cannot be read
    // leaves no row.
    for (uint32_t i = 0; i < attr->cFuncs; ++i) {
        FUNCDESC* f = nullptr;
        if (FAILED(info.GetFuncDesc(i, &f))) continue;
        std::printf("%6d  %-6s  %s%s\n", f->memid, kind_name(f->invkind).c_str(), signature(info, *f).c_str(),
                    f->wFuncFlags & FUNCFLAG_FHIDDEN ? "  [hidden]" : "");
        info.ReleaseFuncDesc(f);
    }
    info.ReleaseTypeAttr(attr);
    return kSuccess;
}

// Whether the member has an entry of that kind.
bool has_kind(ITypeInfo& info, MEMBERID id, INVOKEKIND kind) {
    TYPEATTR* attr = nullptr;
    if (FAILED(info.GetTypeAttr(&attr))) return false;
    bool found = false;
    // Scans the function descriptions for one with the same MEMBERID and kind, and stops at the
    // first match.
    for (uint32_t i = 0; i < attr->cFuncs && !found; ++i) {
        FUNCDESC* f = nullptr;
        if (FAILED(info.GetFuncDesc(i, &f))) continue;
        found = f->memid == id && f->invkind == kind;
        info.ReleaseFuncDesc(f);
    }
    info.ReleaseTypeAttr(attr);
    return found;
}

// Turns the call's result into one line of text. Objects are described by their type name, and
// other values are converted to a BSTR.
std::string result_text(VARIANT& result) {
    if (result.vt == VT_EMPTY) return "(nothing)";
    if (result.vt == VT_DISPATCH) {
        if (!result.pdispVal) return "(no object)";
        ComPtr<ITypeInfo> info;
        // An object without type information is still reported as an object.
        if (FAILED(result.pdispVal->GetTypeInfo(0, 0, info.put()))) return "(an object)";
        return "(an object of " + name_of(*info) + ")";
    }
    VARIANT text;
    VariantInit(&text);
    // A value that cannot become text is shown by its VARTYPE number.
    if (FAILED(VariantChangeType(&text, &result, 0, VT_BSTR)))
        return "(a value of type " + std::to_string(result.vt) + ")";
    std::string out = to_utf8(text.bstrVal);
    VariantClear(&text);
    return out;
}

// Resolves the name through the type information, chooses method, get or put, passes the arguments
// as BSTRs and prints the result. Every argument and result VARIANT is cleared on the way out, and
// so are the exception's strings.
int call_member(ITypeInfo& info, IDispatch& object, const std::string& name, const std::vector<std::string>& args) {
    std::u16string wide = vela::com::to_utf16(name);
    OLECHAR* names[] = {wide.data()};
    MEMBERID id = 0;
    if (const HRESULT hr = info.GetIDsOfNames(names, 1, &id); FAILED(hr)) return report(kCallFailed, name, hr);
    // A member with a method entry is always called as a method. Otherwise no arguments mean a
    // property get, and any arguments a put: "Value 5" on a property is a put of "5".
    uint16_t flags = DISPATCH_METHOD;
    if (!has_kind(info, id, INVOKE_FUNC))
        flags = args.empty() ? DISPATCH_PROPERTYGET : DISPATCH_PROPERTYPUT;
    // Arguments go as text; the member coerces each to its parameter's type.
    std::vector<VARIANT> in(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        VariantInit(&in[i]);
        in[i].vt = VT_BSTR;
        // IDispatch expects arguments in reverse order, so the arguments a, b, c are stored as c,
        // b, a.
        in[i].bstrVal = vela::com::make_bstr(args[args.size() - 1 - i]);  // last argument first
    }
    DISPID put_id = DISPID_PROPERTYPUT;
    // A put passes its value as the single named argument DISPID_PROPERTYPUT; the other kinds pass
    // only positional arguments.
    DISPPARAMS params{in.data(), flags == DISPATCH_PROPERTYPUT ? &put_id : nullptr, uint32_t(in.size()),
                      flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    uint32_t bad = 0;
    // ITypeInfo::Invoke calls the member on the object through its type description, rather than
    // through the object's own IDispatch::Invoke.
    const HRESULT hr = info.Invoke(&object, id, flags, &params, &result, &exception, &bad);
    // The argument BSTRs are freed before the result is checked, so the failure paths free them as
    // well.
    for (VARIANT& v : in) VariantClear(&v);
    // The exception's description is kept as the error description, so that report prints it under
    // the failure line.
    if (exception.bstrDescription) vela::com::set_error_description(to_utf8(exception.bstrDescription));
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    // For DISP_E_EXCEPTION the member's own scode is reported, not the generic exception code.
    if (FAILED(hr)) return report(kCallFailed, name, hr == DISP_E_EXCEPTION ? exception.scode : hr);
    std::printf("%s\n", result_text(result).c_str());
    VariantClear(&result);
    return kSuccess;
}

// Goes from ProgID to CLSID to an in-process object asked for IDispatch, then to its type
// information. Then it either lists the members or calls one. Each step that fails exits with its
// own code.
int run(const std::string& progid, const std::vector<std::string>& call) {
    CLSID clsid{};
    const std::u16string wide = vela::com::to_utf16(progid);
    if (const HRESULT hr = CLSIDFromProgID(wide.c_str(), &clsid); FAILED(hr)) return report(kCannotCreate, progid, hr);
    ComPtr<IDispatch> object;
    if (const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, vela::com::IID_IDispatch,
                                            reinterpret_cast<void**>(object.put()));
        FAILED(hr))
        return report(kCannotCreate, "creating " + progid, hr);
    ComPtr<ITypeInfo> info;
    if (const HRESULT hr = object->GetTypeInfo(0, 0, info.put()); FAILED(hr))
        return report(kNoTypeInfo, progid + " gives no type information", hr);
    // Without a member name, the tool only lists the members.
    if (call.empty()) return list_members(progid, clsid, *info);
    // The first word after the ProgID names the member, and the remaining words are its arguments.
    return call_member(*info, *object, call.front(), std::vector<std::string>(call.begin() + 1, call.end()));
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Help is given only when -h or --help is the only argument; anywhere else it is taken as a
    // ProgID or an argument.
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        std::fputs(kUsageText, stdout);
        return kSuccess;
    }
    // A ProgID may not be empty or start with '-'. Such an argument prints the usage text and
    // exits with kUsage.
    if (args.empty() || args[0].empty() || args[0][0] == '-') {
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
    return run(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
}
