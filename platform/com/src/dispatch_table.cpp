/*
 * Serves IDispatch for an object whose members are a table of Member entries. A DISPID is one plus
 * the index of the first entry bearing a name, compared ignoring case, so a property's get, put
 * and putref entries share one DISPID, and dispatch_invoke picks among them by the call's flags.
 * dispatch_invoke checks the DISPPARAMS and hands the member its arguments in declaration order.
 * It turns a failure into DISP_E_EXCEPTION, with an EXCEPINFO built from the thread's error
 * description.
 */
#include "vela/com/dispatch_table.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "vela/com/bstr.h"
#include "vela/com/error_info.h"

namespace vela::com {
namespace {

// Case is folded with std::tolower byte by byte, so two names can match only when their byte
// lengths are equal.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of that DISPID that serves the call's flags: a method or get answers either
// call flag (clients pass both for a read); a put falls back to the putref of an object property.
const Member* member_for(std::span<const Member> members, DISPID id, uint16_t flags) {
    // DISPIDs start at 1, so 0, negatives and anything past the table find nothing. The name comes
    // from entry id-1, and then every entry with that name is searched.
    if (id < 1 || std::size_t(id) > members.size()) return nullptr;
    const std::string_view name = members[std::size_t(id - 1)].name;
    const Member* fallback = nullptr;
    for (const Member& m : members) {
        if (!same_name(m.name, name)) continue;
        // Kind values are tested as bits against the call's flags, and the first entry that
        // matches wins. A putref is kept only as a fallback, for a put call that no put entry
        // answers.
        if (uint16_t(m.kind) & flags) return &m;
        if (m.kind == MemberKind::putref && (flags & DISPATCH_PROPERTYPUT)) fallback = &m;
    }
    return fallback;
}

void fill_exception(EXCEPINFO* exception, HRESULT code) {
    if (!exception) return;
    *exception = EXCEPINFO{};
    exception->scode = code;
    exception->bstrSource = make_bstr("VelaCom");
    const std::string text = error_description();
    exception->bstrDescription = make_bstr(text.empty() ? describe(code) : text);
}

}  // namespace

DISPID dispid_of(std::span<const Member> members, std::string_view name) {
    for (std::size_t i = 0; i < members.size(); ++i)
        if (same_name(members[i].name, name)) return DISPID(i + 1);
    return DISPID_UNKNOWN;
}

HRESULT dispatch_ids_of_names(std::span<const Member> members, OLECHAR** names, uint32_t count, DISPID* ids) {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    // Only the first name, the member's, is looked up, and a null name counts as unknown.
    ids[0] = names[0] ? dispid_of(members, to_utf8(names[0])) : DISPID_UNKNOWN;
    for (uint32_t i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;  // parameters are not named
    // When parameter names are passed, the call reports DISP_E_UNKNOWNNAME even if ids[0] was
    // found.
    return ids[0] == DISPID_UNKNOWN || count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT dispatch_invoke(std::span<const Member> members, IDispatch* self, DISPID id, uint16_t flags,
                        DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, uint32_t* bad_argument) {
    const Member* m = member_for(members, id, flags);
    if (!m) return DISP_E_MEMBERNOTFOUND;
    // A null DISPPARAMS is treated as a call with no arguments and no names, so the count check
    // below still applies.
    static DISPPARAMS no_arguments{nullptr, nullptr, 0, 0};
    if (!params) params = &no_arguments;
    if ((params->cArgs > 0 && !params->rgvarg) || (params->cNamedArgs > 0 && !params->rgdispidNamedArgs))
        return E_INVALIDARG;
    const bool is_put = m->kind == MemberKind::put || m->kind == MemberKind::putref;
    // The only named argument accepted is a single DISPID_PROPERTYPUT, which marks the assigned
    // value of a put or putref.
    if (params->cNamedArgs > 0 &&
        !(is_put && params->cNamedArgs == 1 && params->rgdispidNamedArgs &&
          params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT))
        return DISP_E_NONAMEDARGS;
    // The counts must match exactly, so no argument can be left out.
    if (params->cArgs != m->arguments) return DISP_E_BADPARAMCOUNT;
    std::vector<VARIANT*> in_order(params->cArgs);
    // rgvarg holds the arguments last first, so the order is reversed: with three arguments,
    // in_order[0] is rgvarg[2].
    for (uint32_t i = 0; i < params->cArgs; ++i) in_order[i] = &params->rgvarg[params->cArgs - 1 - i];
    if (result) VariantInit(result);
    // Cleared first, so that fill_exception sees only text the member set during this call.
    clear_error_description();
    uint32_t bad = kNoBadArgument;
    const HRESULT hr = m->invoke(self, in_order.data(), result, bad);
    if (bad != kNoBadArgument) {
        // The member reports a bad argument in declaration order, and it is mapped back to its
        // rgvarg index: 0 of 3 becomes 2. Such failures carry no EXCEPINFO.
        if (bad_argument) *bad_argument = params->cArgs - 1 - bad;
        return hr;
    }
    if (FAILED(hr)) {
        fill_exception(exception, hr);
        return DISP_E_EXCEPTION;
    }
    return hr;
}

}  // namespace vela::com
