/*
 * Keeps one IErrorInfo slot per thread, which holds either an ErrorInfo made from text or an
 * object set by a client. set_error_description and failure_of fill the slot, and
 * error_description reads it without taking anything. SetErrorInfo and GetErrorInfo are the C
 * entry points to the same slot, and GetErrorInfo moves the reference out to the caller. describe
 * turns a code into readable text when no description was recorded.
 */
#include "vela/com/error_info.h"

#include <cstdio>
#include <string_view>

#include "vela/com/bstr.h"
#include "vela/com/dispatch.h"
#include "vela/com/error_object.h"
#include "vela/com/error.h"
#include "vela/com/single_interface.h"
#include "vela/kernel/settings.h"

namespace vela::com {
namespace {

// The error information a failure leaves: its text, for no particular interface.
class ErrorInfo final : public SingleInterface<IErrorInfo, IID_IErrorInfo> {
public:
    explicit ErrorInfo(std::string description) : description_(std::move(description)) {}

    // Each getter returns E_POINTER on a null out-pointer. The help file is always null and the
    // help context is always 0.
    HRESULT GetGUID(GUID* interface_id) override { return interface_id ? (*interface_id = IID_NULL, S_OK) : E_POINTER; }
    HRESULT GetSource(BSTR* source) override { return text_out(source, "VelaCom"); }
    HRESULT GetDescription(BSTR* description) override { return text_out(description, description_); }
    HRESULT GetHelpFile(BSTR* help_file) override { return help_file ? (*help_file = nullptr, S_OK) : E_POINTER; }
    HRESULT GetHelpContext(uint32_t* context) override { return context ? (*context = 0, S_OK) : E_POINTER; }

    // Lets error_description read the text directly, with no BSTR round trip.
    const std::string& description() const { return description_; }

private:
    // A failed BSTR allocation leaves *out null and reports E_OUTOFMEMORY.
    static HRESULT text_out(BSTR* out, std::string_view text) {
        if (!out) return E_POINTER;
        *out = make_bstr(text);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    std::string description_;
};

// The calling thread's error information; released when the thread ends.
struct ThreadErrorInfo {
    IErrorInfo* info = nullptr;
    ~ThreadErrorInfo() { replace(nullptr); }
    // AddRef runs before Release, so replacing the held object with itself does not drop its last
    // reference.
    void replace(IErrorInfo* next) {
        if (next) next->AddRef();
        if (info) info->Release();
        info = next;
    }
};
// thread_local, so each thread's failures and GetErrorInfo calls see only that thread's object,
// and the destructor releases it when the thread ends.
thread_local ThreadErrorInfo thread_error;

struct CodeName {
    HRESULT code;
    std::string_view name;
    std::string_view meaning;
};
// Searched in order by describe; a code that is not listed still gets its hex form.
constexpr CodeName kCodeNames[] = {
    {S_OK, "S_OK", "success"},
    {S_FALSE, "S_FALSE", "success, with a false answer"},
    {E_NOTIMPL, "E_NOTIMPL", "not implemented"},
    {E_NOINTERFACE, "E_NOINTERFACE", "no such interface supported"},
    {E_POINTER, "E_POINTER", "invalid pointer"},
    {E_FAIL, "E_FAIL", "unspecified failure"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "out of memory"},
    {E_INVALIDARG, "E_INVALIDARG", "one or more arguments are invalid"},
    {E_BAD_ENVIRONMENT, "E_BAD_ENVIRONMENT", "the environment is incorrect: a platform setting cannot be used"},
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
    {TYPE_E_LIBNOTREGISTERED, "TYPE_E_LIBNOTREGISTERED", "library not registered"},
    {TYPE_E_WRONGTYPEKIND, "TYPE_E_WRONGTYPEKIND", "wrong type kind"},
    {TYPE_E_ELEMENTNOTFOUND, "TYPE_E_ELEMENTNOTFOUND", "element not found"},
    {TYPE_E_BADMODULEKIND, "TYPE_E_BADMODULEKIND", "not a module"},
    {TYPE_E_CANTLOADLIBRARY, "TYPE_E_CANTLOADLIBRARY", "cannot load the type library"},
    {DISP_E_ARRAYISLOCKED, "DISP_E_ARRAYISLOCKED", "memory is locked"},
    {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT", "invalid number of parameters"},
    {DISP_E_PARAMNOTOPTIONAL, "DISP_E_PARAMNOTOPTIONAL", "parameter not optional"},
    {CTL_E_ILLEGALFUNCTIONCALL, "CTL_E_ILLEGALFUNCTIONCALL", "invalid procedure call or argument"},
    {CTL_E_OVERFLOW, "CTL_E_OVERFLOW", "overflow"},
    {CTL_E_SUBSCRIPTOUTOFRANGE, "CTL_E_SUBSCRIPTOUTOFRANGE", "subscript out of range"},
    {CTL_E_TYPEMISMATCH, "CTL_E_TYPEMISMATCH", "type mismatch"},
    {CTL_E_FILENOTFOUND, "CTL_E_FILENOTFOUND", "file not found"},
    {CTL_E_DEVICEIOERROR, "CTL_E_DEVICEIOERROR", "device I/O error"},
    {CTL_E_DLLENTRYNOTFOUND, "CTL_E_DLLENTRYNOTFOUND", "DLL entry point not found"},
};

std::string hex(HRESULT code) {
    char text[11];
    // Eleven bytes hold "0x", eight digits and the terminator. Casting to unsigned prints a
    // negative HRESULT as its bit pattern, so -1 gives 0xFFFFFFFF.
    std::snprintf(text, sizeof text, "0x%08X", unsigned(code));
    return text;
}

}  // namespace

// Replaces whatever the thread held, whether a client's object or one of these, with a new
// ErrorInfo carrying `text`.
void set_error_description(std::string text) { thread_error.replace(new ErrorInfo(std::move(text))); }

// Our own objects' text, read without handing the information over; a client's object that
// is no ErrorInfo of ours gives its description.
std::string error_description() {
    // Looks at the slot without taking it or adding a reference, unlike GetErrorInfo, which
    // empties the slot.
    IErrorInfo* info = thread_error.info;
    if (!info) return {};
    if (const auto* ours = dynamic_cast<const ErrorInfo*>(info)) return ours->description();
    BSTR text = nullptr;
    // A failure and a null BSTR both give empty text, which fill_exception answers with
    // describe(code).
    if (FAILED(info->GetDescription(&text)) || !text) return {};
    const UniqueBstr owned(text);
    return to_utf8(text);
}

void clear_error_description() { thread_error.replace(nullptr); }

// Maps a caught exception to a code and records its what() text; Error gives its own code,
// SettingError gives E_BAD_ENVIRONMENT, and anything else gives E_FAIL. A bad_alloc returns
// E_OUTOFMEMORY at once, with no description recorded.
HRESULT failure_of(const std::exception& failure) noexcept {
    HRESULT code = E_FAIL;
    if (const auto* error = dynamic_cast<const Error*>(&failure))
        code = error->code();
    else if (dynamic_cast<const settings::SettingError*>(&failure))
        code = E_BAD_ENVIRONMENT;
    else if (dynamic_cast<const std::bad_alloc*>(&failure))
        return E_OUTOFMEMORY;
    // Recording the text allocates a string and an object. If that fails, the slot is emptied, so
    // an earlier, unrelated description is not reported with this code.
    try {
        set_error_description(failure.what());
    } catch (const std::bad_alloc&) {
        clear_error_description();  // the code alone must do
    }
    return code;
}

// A listed code reads as its name, its hex value in parentheses and its meaning, as in
// E_INVALIDARG followed by "one or more arguments are invalid". Any other code is just its hex
// text.
std::string describe(HRESULT code) {
    for (const CodeName& known : kCodeNames)
        if (known.code == code)
            return std::string(known.name) + " (" + hex(code) + "): " + std::string(known.meaning);
    return hex(code);
}

}  // namespace vela::com

extern "C" {

// The first argument is ignored. A null `info` empties the slot; a non-null one gains a reference
// that is held until it is replaced or the thread ends.
HRESULT SetErrorInfo(uint32_t, IErrorInfo* info) {
    vela::com::thread_error.replace(info);
    return S_OK;
}

// Hands the slot's reference to the caller and leaves the slot empty, so a second call returns
// S_FALSE with a null pointer.
HRESULT GetErrorInfo(uint32_t, IErrorInfo** info) {
    if (!info) return E_POINTER;
    *info = vela::com::thread_error.info;
    vela::com::thread_error.info = nullptr;  // the caller takes the reference
    return *info ? S_OK : S_FALSE;
}
}
