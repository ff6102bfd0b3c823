#include "vela/com/error_info.h"

#include <cstdio>
#include <string_view>

namespace vela::com {
namespace {

thread_local std::string last_description;

struct CodeName {
    HRESULT code;
    std::string_view name;
    std::string_view meaning;
};
constexpr CodeName kCodeNames[] = {
    {S_OK, "S_OK", "success"},
    {S_FALSE, "S_FALSE", "success, with a false answer"},
    {E_NOTIMPL, "E_NOTIMPL", "not implemented"},
    {E_NOINTERFACE, "E_NOINTERFACE", "no such interface supported"},
    {E_POINTER, "E_POINTER", "invalid pointer"},
    {E_FAIL, "E_FAIL", "unspecified failure"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "out of memory"},
    {E_INVALIDARG, "E_INVALIDARG", "one or more arguments are invalid"},
    {E_UNEXPECTED, "E_UNEXPECTED", "catastrophic failure"},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION", "class does not support aggregation"},
    {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE", "server does not provide this class"},
    {REGDB_E_READREGDB, "REGDB_E_READREGDB", "could not read the registry"},
    {REGDB_E_WRITEREGDB, "REGDB_E_WRITEREGDB", "could not write the registry"},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG", "class not registered"},
    {SELFREG_E_TYPELIB, "SELFREG_E_TYPELIB", "server could not register its type library"},
    {SELFREG_E_CLASS, "SELFREG_E_CLASS", "server could not register its classes"},
    {CO_E_CLASSSTRING, "CO_E_CLASSSTRING", "invalid class string"},
    {CO_E_DLLNOTFOUND, "CO_E_DLLNOTFOUND", "server library not found or not loadable"},
    {CO_E_ERRORINDLL, "CO_E_ERRORINDLL", "error in the server library"},
    {DISP_E_UNKNOWNINTERFACE, "DISP_E_UNKNOWNINTERFACE", "unknown interface"},
    {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND", "member not found"},
    {DISP_E_PARAMNOTFOUND, "DISP_E_PARAMNOTFOUND", "parameter not found"},
    {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH", "type mismatch"},
    {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME", "unknown name"},
    {DISP_E_NONAMEDARGS, "DISP_E_NONAMEDARGS", "no named arguments"},
    {DISP_E_BADVARTYPE, "DISP_E_BADVARTYPE", "bad variable type"},
    {DISP_E_EXCEPTION, "DISP_E_EXCEPTION", "exception occurred"},
    {DISP_E_OVERFLOW, "DISP_E_OVERFLOW", "out of present range"},
    {DISP_E_BADINDEX, "DISP_E_BADINDEX", "invalid index"},
    {DISP_E_ARRAYISLOCKED, "DISP_E_ARRAYISLOCKED", "memory is locked"},
    {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT", "invalid number of parameters"},
    {DISP_E_PARAMNOTOPTIONAL, "DISP_E_PARAMNOTOPTIONAL", "parameter not optional"},
    {CTL_E_OVERFLOW, "CTL_E_OVERFLOW", "overflow"},
    {CTL_E_SUBSCRIPTOUTOFRANGE, "CTL_E_SUBSCRIPTOUTOFRANGE", "subscript out of range"},
    {CTL_E_TYPEMISMATCH, "CTL_E_TYPEMISMATCH", "type mismatch"},
    {CTL_E_FILENOTFOUND, "CTL_E_FILENOTFOUND", "file not found"},
    {CTL_E_DEVICEIOERROR, "CTL_E_DEVICEIOERROR", "device I/O error"},
    {CTL_E_DLLENTRYNOTFOUND, "CTL_E_DLLENTRYNOTFOUND", "DLL entry point not found"},
};

std::string hex(HRESULT code) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(code));
    return text;
}

}  // namespace

void set_error_description(std::string text) { last_description = std::move(text); }
std::string error_description() { return last_description; }
void clear_error_description() { last_description.clear(); }

std::string describe(HRESULT code) {
    for (const CodeName& known : kCodeNames)
        if (known.code == code)
            return std::string(known.name) + " (" + hex(code) + "): " + std::string(known.meaning);
    return hex(code);
}

}  // namespace vela::com
