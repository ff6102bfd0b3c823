/*
 * Wraps one IDispatch reference so that Python can call its members by index. The constructor
 * reads the type information once, through describe_interface, so each call finds its member in
 * the shared description. call converts the arguments into Slots with to_variant, reverses them
 * into DISPPARAMS and invokes the member. It then converts the result and the in-out slots back
 * with from_variant. A failure becomes ComFailure carrying the server's description, and a
 * released reference raises Released before Invoke is reached.
 */
#include "dispatch_object.h"

#include <vector>

#include "com_failure.h"
#include "variant_conversion.h"
#include "vela/com/activation.h"
#include "vela/com/bstr.h"
#include "vela/com/error_info.h"

namespace py = pybind11;

namespace velapy {

namespace {

using vela::com::ComPtr;

// Prefixes a member's name in messages, as in "get Shape.Width"; a method gets no prefix.
const char* kind_word(INVOKEKIND kind) {
    switch (kind) {
    case INVOKE_PROPERTYGET: return "get ";
    case INVOKE_PROPERTYPUT: return "put ";
    case INVOKE_PROPERTYPUTREF: return "putref ";
    default: return "";
    }
}

// One argument: the value as the member takes it, and what goes into DISPPARAMS (the value
// itself, or a reference to it for an in-out parameter).
struct Slot {
    VARIANT value;
    VARIANT passed;
    Slot() {
        VariantInit(&value);
        VariantInit(&passed);
    }
    ~Slot() { VariantClear(&value); }  // `passed` only ever borrows from `value`
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    // For a by-value parameter, passed is a bitwise copy of value, so value alone keeps ownership
    // and only value is cleared. For an in-out parameter, passed points into value, so anything
    // the server writes lands in value and is read back after Invoke.
    void pass(const Parameter& parameter) {
        if (!parameter.in_out) {
            passed = value;
        } else if (parameter.vt == VT_VARIANT) {
            passed.vt = VT_BYREF | VT_VARIANT;  // a Variant in-out: the server may replace the whole value
            passed.pvarVal = &value;
        } else {
            passed.vt = VT_BYREF | value.vt;
            passed.byref = &value.llVal;  // the union: every value (a BSTR, an object too) sits at its start
        }
    }
};

// Zero-initialised so that each SysFreeString gets null for a field the server left unfilled; the
// destructor frees whichever strings the server allocated.
struct ExceptionInfo : EXCEPINFO {
    ExceptionInfo() : EXCEPINFO{} {}
    ~ExceptionInfo() {
        SysFreeString(bstrSource);
        SysFreeString(bstrDescription);
        SysFreeString(bstrHelpFile);
    }
};

// Clears whatever the server returned when call leaves, whether by return or by throw.
struct Result : VARIANT {
    Result() { VariantInit(this); }
    ~Result() { VariantClear(this); }
};

}  // namespace

// Asks for type information index 0 with locale 0; an object without it throws ComFailure here, so
// every Object has an interface_.
Object::Object(ComPtr<IDispatch> dispatch) : dispatch_(std::move(dispatch)) {
    ComPtr<ITypeInfo> info;
    check(dispatch_->GetTypeInfo(0, 0, info.put()), "GetTypeInfo");
    interface_ = describe_interface(*info);
}

// Goes ProgID to CLSID to an in-process instance, asking directly for IDispatch; both failures
// name the ProgID in the message.
Object Object::create(const std::string& progid) {
    CLSID clsid{};
    const std::u16string wide = vela::com::to_utf16(progid);
    check(CLSIDFromProgID(wide.c_str(), &clsid), progid);
    ComPtr<IDispatch> object;
    check(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, vela::com::IID_IDispatch,
                           reinterpret_cast<void**>(object.put())),
          "creating " + progid);
    return Object(std::move(object));
}

// Identity goes through IUnknown rather than the IDispatch pointer, since COM gives one IUnknown
// address per object however it is reached. Only the address is kept after unknown releases its
// reference.
std::uintptr_t Object::identity() const {
    if (!dispatch_) throw Released("the object has been released");
    ComPtr<IUnknown> unknown;
    check(dispatch_->QueryInterface(vela::com::IID_IUnknown, reinterpret_cast<void**>(unknown.put())),
          "QueryInterface");
    return reinterpret_cast<std::uintptr_t>(unknown.get());
}

const MemberEntry& Object::member(std::size_t index) const {
    if (index >= interface_->members.size()) throw py::index_error("no member " + std::to_string(index));
    return interface_->members[index];
}

py::object Object::call(std::size_t index, const py::sequence& arguments) {
    const MemberEntry& m = member(index);
    const std::string what = interface_->name + "." + m.name;
    // Checked after the member lookup so that the message names the member, as in "put
    // Shape.Width: the object has been released".
    if (!dispatch_) throw Released(kind_word(m.kind) + what + ": the object has been released");
    if (arguments.size() != m.parameters.size())
        throw py::type_error(what + " takes " + std::to_string(m.parameters.size()) + " argument(s), " +
                             std::to_string(arguments.size()) + " given");
    const std::size_t count = m.parameters.size();
    // The slots outlive Invoke so that in-out values can be read afterwards. If a later argument
    // fails to convert, the slots already filled are cleared as the vector unwinds.
    std::vector<Slot> slots(count);
    for (std::size_t i = 0; i < count; ++i) {
        to_variant(arguments[i], m.parameters[i], what, slots[i].value);
        slots[i].pass(m.parameters[i]);
    }
    std::vector<VARIANT> reversed(count);  // DISPPARAMS holds the last argument first
    // With three arguments, slots 0, 1 and 2 land at positions 2, 1 and 0.
    for (std::size_t i = 0; i < count; ++i) reversed[count - 1 - i] = slots[i].passed;
    // A property put passes its one value as the named argument DISPID_PROPERTYPUT, which
    // IDispatch requires for puts; other kinds pass no named arguments.
    DISPID put_id = DISPID_PROPERTYPUT;
    const bool put = m.kind == INVOKE_PROPERTYPUT || m.kind == INVOKE_PROPERTYPUTREF;
    DISPPARAMS params{reversed.data(), put ? &put_id : nullptr, uint32_t(count), put ? 1u : 0u};
    Result result;
    ExceptionInfo exception;
    uint32_t bad_argument = 0;
    // Cleared first so that a description left by an earlier call on this thread is not reported
    // for this one.
    vela::com::clear_error_description();
    const HRESULT hr = dispatch_->Invoke(m.id, vela::com::IID_NULL, 0, uint16_t(m.kind), &params, &result,
                                         &exception, &bad_argument);
    if (FAILED(hr)) {
        // DISP_E_EXCEPTION means the server filled EXCEPINFO, so its description is preferred. Its
        // scode replaces hr only when it is itself a failure code.
        const bool raised = hr == DISP_E_EXCEPTION;
        std::string description = raised && exception.bstrDescription ? vela::com::to_utf8(exception.bstrDescription)
                                                                       : vela::com::error_description();
        throw ComFailure(kind_word(m.kind) + what, raised && FAILED(exception.scode) ? exception.scode : hr,
                         std::move(description));
    }
    py::object value = from_variant(result);
    // When any parameter is in-out, the result is a tuple. A method with parameters (a, b) where
    // only b is in-out returns (result, new b).
    bool any_out = false;
    for (const Parameter& p : m.parameters) any_out = any_out || p.in_out;
    if (!any_out) return value;
    py::list values;
    values.append(value);
    for (std::size_t i = 0; i < count; ++i)
        if (m.parameters[i].in_out) values.append(from_variant(slots[i].value));
    return py::tuple(values);
}

}  // namespace velapy
