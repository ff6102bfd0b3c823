// IDispatch::Invoke on the library's objects, made by its class factories over the virtual
// machine, with DISPPARAMS from the input: member ids, flags, argument counts, VARIANTs of any
// type, named arguments, missing out-parameters; besides GetIDsOfNames, QueryInterface and the
// class factories themselves. Objects that calls hand back join the ones called. The library
// must not crash or leak, must name a bad argument inside the call's arguments, and must give
// back every reference it took to a client's object.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "../common/library.h"
#include "../common/variants.h"
#include "vela/com/activation.h"
#include "vela/com/typeinfo.h"
#include "vela/velacom.h"

namespace {

using namespace vela::velacom;
using vela::com::ComPtr;
using vela::fuzz::Variants;

// One is picked per input and passed to fresh_machine.
constexpr const char* kTopologies[] = {
    "port 0x378 board=inverted chip eeprom; port 0x278; host 0xB00 chip",
    "port 0x378 board chip eeprom; host 0xB00 chip",
    "port 0x378 board=inverted chip eeprom busy; port 0x3BC board chip",
    "",
};
constexpr const char* kSystems[] = {"98se", "2000", "xp", "95"};
// The classes factory() activates; the driver requires each to have a class factory.
constexpr CLSID kClasses[] = {CLSID_VelaComPort, CLSID_PrinterPort, CLSID_SMBusProtocall,
                              CLSID_SMBus,       CLSID_EEPROM,      CLSID_USB,
                              CLSID_DataPort,    CLSID_StatusPort,  CLSID_ControlPort};
// Besides the surface's own interfaces, IClassFactory and IID_NULL, so that queries can be
// refused.
const IID kInterfaces[] = {
    vela::com::IID_IUnknown, vela::com::IID_IDispatch, vela::com::IID_IClassFactory, vela::com::IID_NULL,
    _VelaComPort::kIids[0],  _PrinterPort::kIids[0],   _PrinterPort::kIids[1],       _SMBusProtocall::kIids[0],
    _SMBusProtocall::kIids[1], _SMBus::kIids[0],       _SMBus::kIids[1],             _EEPROM::kIids[0],
    _EEPROM::kIids[1],       _USB::kIids[0],           _DataPort::kIids[0],          _StatusPort::kIids[0],
    _ControlPort::kIids[0],
};
// Looked up on every kept object. Lower-case, empty and unknown names are included, and failed
// lookups are skipped.
const char16_t* const kNames[] = {
    u"PrinterPort", u"USB", u"SMBus", u"PortType", u"EEPROM", u"DeviceAddress", u"DataInverted", u"PortAddress",
    u"SMBusProtocall", u"DataPort", u"StatusPort", u"ControlPort", u"PrinterPortsDetected", u"PortAddressIndex",
    u"Delay", u"RepeatedStart", u"Portin", u"Portout", u"AddressPointer", u"BitsToStayHigh", u"TotalSpeed",
    u"ThereWasNoAck", u"CheckForAck", u"OrBits", u"Ack", u"PortRead", u"NAck", u"PortWrite", u"PreStart",
    u"ReadData", u"StartBit", u"StopBit", u"WriteData", u"Detect", u"RelativeDelayOn", u"FrameDelay",
    u"SMBusBaseAddress", u"SetAddress", u"BlockRead", u"BlockWrite", u"ReadByte", u"WriteByte", u"PageErase",
    u"SetEEPROMAddress", u"OpenUSBPort", u"CloseUSBPort", u"Value", u"portread", u"", u"NoSuchMember",
};
constexpr uint16_t kFlags[] = {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                               DISPATCH_PROPERTYPUT, DISPATCH_PROPERTYPUTREF,
                               DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF, 0};
// Beyond this many, keep releases a new object instead of storing it.
constexpr std::size_t kMaxObjects = 32;
constexpr double kLongestDelay = 1e-6;  // seconds or passes: a run must not wait

// One process-wide client object. It goes into VARIANTs and serves as an aggregation outer, and
// after each input its count is checked.
vela::fuzz::ClientObject g_client;

template <std::size_t N, class T>
const T& pick(FuzzedDataProvider& in, const T (&items)[N]) {
    return items[in.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

void expect(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "dispatch: %s\n", what);
    std::abort();
}

class Session {
public:
    explicit Session(FuzzedDataProvider& in) : in_(in) {}

    void run();

private:
    // An object to call, with the ids its names have.
    struct Target {
        ComPtr<IDispatch> object;
        std::vector<DISPID> ids;
    };
    // Requires a non-empty objects_. run keeps root first and never erases index 0.
    Target& target() { return objects_[in_.ConsumeIntegralInRange<std::size_t>(0, objects_.size() - 1)]; }
    void keep(IDispatch* object);  // takes over the reference
    void invoke();
    void names();
    void query();
    void factory();
    void tame_delays(IDispatch* object);
    HRESULT call(IDispatch* object, DISPID id, uint16_t flags, VARIANT* argument, VARIANT* result);

    FuzzedDataProvider& in_;
    std::vector<Target> objects_;
};

void Session::run() {
    vela::fuzz::fresh_machine(pick(in_, kTopologies), pick(in_, kSystems));
    // The port state is the process's: put back what an earlier input may have changed.
    auto root = vela::fuzz::create<_VelaComPort>(CLSID_VelaComPort);
    expect(bool(root), "the class factory made no VelaComPort");
    ComPtr<_PrinterPort> port;
    root->get_PrinterPort(port.put());
    expect(bool(port), "a VelaComPort without a PrinterPort");
    // Puts back the port's process-wide state, so each input starts alike.
    port->put_PortAddressIndex(0);
    port->put_DeviceAddress(0);
    port->put_DataInverted(VARIANT_FALSE);
    // Every class at hand from the start, as a client reaches them, so that an input needs
    // no calls to find its target.
    keep(root.copy_out());
    keep(port.copy_out());
    _SMBus* smbus = nullptr;
    // A getter that returns S_OK hands out a reference, which keep takes over.
    if (root->get_SMBus(&smbus) == S_OK) keep(smbus);
    _USB* usb = nullptr;
    if (root->get_USB(&usb) == S_OK) keep(usb);
    _EEPROM* eeprom = nullptr;
    if (port->get_EEPROM(&eeprom) == S_OK) keep(eeprom);
    _SMBusProtocall* engine = nullptr;
    if (port->get_SMBusProtocall(&engine) == S_OK) keep(engine);
    _DataPort* data = nullptr;
    if (port->get_DataPort(&data) == S_OK) keep(data);
    _StatusPort* status = nullptr;
    if (port->get_StatusPort(&status) == S_OK) keep(status);
    _ControlPort* control = nullptr;
    if (port->get_ControlPort(&control) == S_OK) keep(control);
    for (int op = 0; op < 48 && in_.remaining_bytes() > 0; ++op) {
        // Values 0 to 2 and 3 each choose one operation; 4 to 15 invoke, 12 chances in 16.
        switch (in_.ConsumeIntegralInRange(0, 15)) {
        case 0: names(); break;
        case 1: query(); break;
        case 2: factory(); break;
        case 3:
            // Erases only from index 1, so the root object always remains.
            if (objects_.size() > 1)
                objects_.erase(objects_.begin() +
                               long(in_.ConsumeIntegralInRange<std::size_t>(1, objects_.size() - 1)));
            break;
        default: invoke();
        }
    }
}

void Session::keep(IDispatch* object) {
    if (!object) return;
    // A full list releases the object, so its reference is not leaked.
    if (objects_.size() == kMaxObjects) return void(object->Release());
    Target& t = objects_.emplace_back(Target{ComPtr<IDispatch>::adopt(object), {}});
    // Each name's id is resolved once here; ids keeps only the names the object knows.
    for (const char16_t* name : kNames) {
        OLECHAR* names[] = {const_cast<OLECHAR*>(name)};
        DISPID id = DISPID_UNKNOWN;
        if (object->GetIDsOfNames(vela::com::IID_NULL, names, 1, 0, &id) == S_OK) t.ids.push_back(id);
    }
}

// One late-bound call with whatever the input makes of it.
void Session::invoke() {
    Target& chosen = target();
    IDispatch* object = chosen.object.get();
    DISPID id;
    // 0 is any id, 1 a special value, 2 a small id, and 3 to 7 a known member (5 in 8); with no
    // known ids, 1 is used.
    switch (in_.ConsumeIntegralInRange(0, 7)) {
    case 0: id = in_.ConsumeIntegral<DISPID>(); break;
    case 1: id = pick(in_, {0, DISPID_UNKNOWN, DISPID_PROPERTYPUT, -4, INT32_MIN, INT32_MAX}); break;
    case 2: id = in_.ConsumeIntegralInRange<DISPID>(1, 40); break;
    default:  // one of its members
        id = chosen.ids.empty() ? 1 : chosen.ids[in_.ConsumeIntegralInRange<std::size_t>(0, chosen.ids.size() - 1)];
    }
    // One time in 8 the flags are any 16-bit value.
    const uint16_t flags = in_.ConsumeIntegralInRange(0, 7) == 0 ? in_.ConsumeIntegral<uint16_t>() : pick(in_, kFlags);
    // Everything a VT_DISPATCH or VT_UNKNOWN argument may hold: the client object and every kept
    // object.
    std::vector<IDispatch*> values{&g_client};
    for (const Target& t : objects_) values.push_back(t.object.get());
    Variants variants(in_, values);
    std::vector<VARIANT> args(in_.ConsumeIntegralInRange<std::size_t>(0, 5));
    for (VARIANT& a : args) a = variants.make();
    // One time in 8 an argument is replaced by a reference to itself; dropping it first frees what
    // it owned.
    if (!args.empty() && in_.ConsumeIntegralInRange(0, 7) == 0) {
        VARIANT& self = args[in_.ConsumeIntegralInRange<std::size_t>(0, args.size() - 1)];
        variants.drop(self);
        self.vt = VT_BYREF | VT_VARIANT;  // refers to itself
        self.pvarVal = &self;
    }
    // 1 in 8 gives 0 to 3 named ids at random. Otherwise a put names one argument, as COM puts do,
    // and other calls name none. The count may exceed the arguments.
    std::vector<DISPID> named(in_.ConsumeIntegralInRange(0, 7) == 0 ? in_.ConsumeIntegralInRange(0, 3)
                              : (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) ? 1 : 0);
    // Three times in four the named id is DISPID_PROPERTYPUT.
    for (DISPID& n : named) n = in_.ConsumeIntegralInRange(0, 3) ? DISPID_PROPERTYPUT : in_.ConsumeIntegral<DISPID>();
    DISPPARAMS params{args.data(), named.data(), uint32_t(args.size()), uint32_t(named.size())};
    if (args.empty() && in_.ConsumeBool()) params.rgvarg = nullptr;
    // The array pointer is nulled while the count stays, one time in 16.
    if (!args.empty() && in_.ConsumeIntegralInRange(0, 15) == 0) params.rgvarg = nullptr;
    if (in_.ConsumeIntegralInRange(0, 15) == 0) params.rgdispidNamedArgs = nullptr;  // counted or not
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    uint32_t bad_argument = UINT32_MAX;
    // Values 1 to 4 each null one pointer argument; any other value passes them all.
    const int missing = in_.ConsumeIntegralInRange(0, 15);
    // Fifteen times in 16 the reserved IID is IID_NULL.
    const IID& reserved = in_.ConsumeIntegralInRange(0, 15) ? vela::com::IID_NULL : pick(in_, kInterfaces);
    const LCID locale = in_.ConsumeIntegral<LCID>();
    const HRESULT hr = object->Invoke(id, reserved, locale, flags, missing == 1 ? nullptr : &params,
                                      missing == 2 ? nullptr : &result, missing == 3 ? nullptr : &exception,
                                      missing == 4 ? nullptr : &bad_argument);
    // Starts at UINT32_MAX, so any write is seen, and the written value must index the arguments.
    if (bad_argument != UINT32_MAX) expect(bad_argument < args.size(), "a bad argument named outside the arguments");
    if (hr == DISP_E_EXCEPTION && missing != 3)
        expect(FAILED(exception.scode) && exception.bstrSource, "an exception that names no failure");
    // The AddRef gives keep a reference of its own, since VariantClear below releases the
    // result's.
    if (SUCCEEDED(hr) && result.vt == VT_DISPATCH && result.pdispVal) {
        result.pdispVal->AddRef();
        keep(result.pdispVal);
    }
    expect(VariantClear(&result) == S_OK, "a result that cannot be cleared");
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    // Dropped only after the call, because the library may have written into byref targets.
    for (VARIANT& a : args) variants.drop(a);
    tame_delays(object);
}

HRESULT Session::call(IDispatch* object, DISPID id, uint16_t flags, VARIANT* argument, VARIANT* result) {
    DISPID put = DISPID_PROPERTYPUT;
    // With an argument, one named DISPID_PROPERTYPUT, as a put needs; without one, empty
    // parameters.
    DISPPARAMS params{argument, argument ? &put : nullptr, argument ? 1u : 0u, argument ? 1u : 0u};
    return object->Invoke(id, vela::com::IID_NULL, 0, flags, &params, result, nullptr, nullptr);
}

// A delay longer than a moment makes the next transfers wait as long as the client asked
// (up to the longest wait): such a value is put back to 0 before the next call.
void Session::tame_delays(IDispatch* object) {
    for (const char16_t* name : {u"Delay", u"FrameDelay"}) {
        OLECHAR* names[] = {const_cast<OLECHAR*>(name)};
        DISPID id = DISPID_UNKNOWN;
        if (object->GetIDsOfNames(vela::com::IID_NULL, names, 1, 0, &id) != S_OK) continue;
        VARIANT value;
        VariantInit(&value);
        if (FAILED(call(object, id, DISPATCH_PROPERTYGET, nullptr, &value))) continue;
        VARIANT number;
        VariantInit(&number);
        // A value that cannot be read as a number, or exceeds 1e-6 (0.5, say), is put back to 0.
        const bool read = SUCCEEDED(VariantChangeType(&number, &value, 0, VT_R8));
        VariantClear(&value);
        if (read && number.dblVal <= kLongestDelay) continue;
        VARIANT zero;
        VariantInit(&zero);
        zero.vt = VT_I2;
        expect(SUCCEEDED(call(object, id, DISPATCH_PROPERTYPUT, &zero, nullptr)), "a delay cannot be put back to 0");
    }
}

void Session::names() {
    IDispatch* object = target().object.get();
    std::vector<OLECHAR*> names(in_.ConsumeIntegralInRange<std::size_t>(0, 3));
    // One name in 16 is null.
    for (OLECHAR*& n : names) n = in_.ConsumeIntegralInRange(0, 15) ? const_cast<OLECHAR*>(pick(in_, kNames)) : nullptr;
    // Prefilled, so ids the call leaves unwritten still hold a known value.
    std::vector<DISPID> ids(names.size(), 12345);
    const int missing = in_.ConsumeIntegralInRange(0, 15);
    object->GetIDsOfNames(vela::com::IID_NULL, missing == 1 ? nullptr : names.data(), uint32_t(names.size()),
                          in_.ConsumeIntegral<LCID>(), missing == 2 ? nullptr : ids.data());
    uint32_t count = 0;
    // Half the time the count pointer is null.
    object->GetTypeInfoCount(in_.ConsumeBool() ? &count : nullptr);
    ITypeInfo* info = nullptr;
    const uint32_t index = in_.ConsumeIntegral<uint32_t>();
    const bool give_out = in_.ConsumeBool();
    const HRESULT hr = object->GetTypeInfo(index, 0, give_out ? &info : nullptr);
    // Succeeds exactly for index 0 with an out-pointer; any other index, or a null out-pointer,
    // must fail.
    expect((hr == S_OK) == (index == 0 && give_out), "GetTypeInfo answered other than for index 0");
    expect((info != nullptr) == (hr == S_OK), "GetTypeInfo's result and its type info disagree");
    if (info) info->Release();
}

void Session::query() {
    IDispatch* object = target().object.get();
    const IID& iid = pick(in_, kInterfaces);
    void* out = nullptr;
    // One time in 16 the out-pointer is null; only S_OK with an object is kept.
    if (object->QueryInterface(iid, in_.ConsumeIntegralInRange(0, 15) ? &out : nullptr) != S_OK || !out) return;
    // Every interface answered here derives from IDispatch but these two.
    if (iid == vela::com::IID_IUnknown || iid == vela::com::IID_IClassFactory)
        return void(static_cast<IUnknown*>(out)->Release());
    keep(static_cast<IDispatch*>(out));
}

void Session::factory() {
    IClassFactory* factory = vela::fuzz::class_factory(pick(in_, kClasses));
    expect(factory, "a class of the surface without a class factory");
    const bool lock = in_.ConsumeBool();
    // A lock is paired with the unlock at the end, whatever the creation does.
    if (lock) factory->LockServer(1);
    const IID& iid = pick(in_, kInterfaces);
    void* out = nullptr;
    // One time in 8 the client object is offered as an aggregation outer.
    IUnknown* outer = in_.ConsumeIntegralInRange(0, 7) == 0 ? &g_client : nullptr;
    if (factory->CreateInstance(outer, iid, &out) == S_OK && out) {
        if (iid == vela::com::IID_IUnknown || iid == vela::com::IID_IClassFactory)
            static_cast<IUnknown*>(out)->Release();
        else
            keep(static_cast<IDispatch*>(out));
    }
    if (lock) factory->LockServer(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Runs once, before any input, so the registry exists when class_factory first needs it.
    vela::fuzz::register_library();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    {
        Session session(in);
        session.run();
    }
    // After the session's objects are gone, the library must hold no reference to the client
    // object.
    g_client.expect_only_the_drivers_reference("an input's calls");
    return 0;
}
