// The VARIANT and SAFEARRAY intake: VariantChangeType and VariantCopy on values of any type,
// the SAFEARRAY calls on arrays with any descriptor, and the EEPROM driver's BlockWrite and
// BlockRead with any Data, on the virtual board. Besides not crashing or leaking: a change into
// another VARIANT and one in place agree, and neither gives a reference; a refused BlockWrite
// puts nothing on the bus; a byte vector lands where the memory's page rules put it; BlockRead
// gives what the memory holds.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../common/library.h"
#include "../common/variants.h"
#include "sim/board.h"
#include "sim/eeprom.h"
#include "vela/com/safearray.h"
#include "vela/velacom.h"

namespace {

using namespace vela::velacom;
using vela::com::ComPtr;
using vela::fuzz::Variants;

// change_type picks from these targets three times in four (ConsumeIntegralInRange(0, 3) nonzero)
// and uses an arbitrary VARTYPE otherwise.
constexpr VARTYPE kTargets[] = {VT_EMPTY, VT_NULL,     VT_I2,   VT_I4,      VT_R4,  VT_R8,
                                VT_BSTR,  VT_DISPATCH, VT_ERROR, VT_BOOL,   VT_VARIANT, VT_UNKNOWN,
                                VT_UI1,   VT_ARRAY | VT_UI1, VT_ARRAY | VT_VARIANT, VT_BYREF | VT_I2};
constexpr uint8_t kEeprom = 0xA0;
// Used as masks: address & kAddressMask wraps into the memory, and & kPageMask gives the offset
// within a page.
constexpr uint16_t kAddressMask = sim::SerialEeprom::kSize - 1;
constexpr uint16_t kPageMask = sim::SerialEeprom::kPageSize - 1;

// Shared across inputs and offered to Variants as an object a value may hold; after each input,
// only the driver may still hold a reference to it.
vela::fuzz::ClientObject g_client;

void expect(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "variant: %s\n", what);
    std::abort();
}

// N is deduced from the array, and the index is drawn uniformly from 0 to N-1.
template <std::size_t N, class T>
T pick(FuzzedDataProvider& in, const T (&items)[N]) {
    return items[in.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

// Compares by type first. Arrays are compared only by whether they are present, floats by their
// bits, strings by length and contents with a null BSTR treated as empty, and every other type by
// pointer identity.
bool same_value(const VARIANT& a, const VARIANT& b) {
    if (a.vt != b.vt) return false;
    if (a.vt & VT_ARRAY) return (a.parray == nullptr) == (b.parray == nullptr);
    switch (a.vt) {
    case VT_EMPTY: case VT_NULL: return true;
    case VT_UI1: return a.bVal == b.bVal;
    case VT_I2: case VT_BOOL: return a.iVal == b.iVal;
    case VT_I4: case VT_R4: case VT_ERROR: return a.lVal == b.lVal;  // R4 by its bits: NaN equals NaN
    case VT_R8: return a.llVal == b.llVal;
    case VT_BSTR:
        return SysStringLen(a.bstrVal) == SysStringLen(b.bstrVal) &&
               std::memcmp(a.bstrVal ? a.bstrVal : u"", b.bstrVal ? b.bstrVal : u"",
                           SysStringLen(a.bstrVal) * sizeof(OLECHAR)) == 0;
    default: return a.punkVal == b.punkVal;
    }
}

// One Session per input. run builds the machine and driver, then performs up to 32 operations
// chosen by the input.
class Session {
public:
    explicit Session(FuzzedDataProvider& in) : in_(in) {}
    void run();

private:
    Variants values() { return Variants(in_, {&g_client, root_.get(), eeprom_.get()}); }
    void change_type();
    void copy();
    void array_calls();
    void block_write();
    void block_write_bytes();
    void block_read();
    // The memory answers nothing for a while after a write, and a client waits that out.
    void wait_out_write_cycle() { world_->clock().advance(sim::SerialEeprom::kWriteCycle); }
    // Joins high_ and low_ and wraps the result into the memory, for example 0x12 and 0x34 give
    // 0x1234 & kAddressMask.
    uint16_t address() const { return uint16_t((high_ << 8 | low_) & kAddressMask); }

    FuzzedDataProvider& in_;
    sim::World* world_ = nullptr;
    ComPtr<_VelaComPort> root_;
    ComPtr<_EEPROM> eeprom_;
    uint8_t high_ = 0, low_ = 0;
};

void Session::run() {
    // Each step is checked because the later operations dereference root_ and eeprom_ without
    // further checks.
    world_ = &vela::fuzz::fresh_machine("port 0x378 board=inverted chip eeprom", "98se");
    root_ = vela::fuzz::create<_VelaComPort>(CLSID_VelaComPort);
    expect(bool(root_), "the class factory made no VelaComPort");
    ComPtr<_PrinterPort> port;
    root_->get_PrinterPort(port.put());
    expect(port && port->put_PortAddressIndex(0) == S_OK, "no printer port on the first port");
    port->get_EEPROM(eeprom_.put());
    expect(eeprom_ && eeprom_->put_DeviceAddress(kEeprom) == S_OK, "no EEPROM driver");
    // high_ and low_ are drawn before every operation, and the block operations take their address
    // from them. Of the 11 choices, 4 go to change_type.
    for (int op = 0; op < 32 && in_.remaining_bytes() > 0; ++op) {
        high_ = in_.ConsumeIntegral<uint8_t>();
        low_ = in_.ConsumeIntegral<uint8_t>();
        switch (in_.ConsumeIntegralInRange(0, 10)) {
        case 0: case 1: case 2: case 3: change_type(); break;
        case 4: copy(); break;
        case 5: array_calls(); break;
        case 6: case 7: block_write(); break;
        case 8: case 9: block_write_bytes(); break;
        default: block_read();
        }
    }
}

void Session::change_type() {
    Variants made = values();
    VARIANT source = made.make();
    const VARTYPE vt = in_.ConsumeIntegralInRange(0, 3) ? pick(in_, kTargets) : in_.ConsumeIntegral<VARTYPE>();
    const uint16_t flags = in_.ConsumeBool() ? 0 : in_.ConsumeIntegral<uint16_t>();
    // A destination that already holds a value must have it freed, or kept on failure.
    VARIANT apart = in_.ConsumeBool() ? made.make_plain() : VARIANT{};
    // The result of converting into a separate VARIANT is the reference that the in-place
    // conversion must reproduce.
    const HRESULT hr = VariantChangeType(&apart, &source, flags, vt);
    if (SUCCEEDED(hr)) {
        expect(!(apart.vt & VT_BYREF), "a change gave a reference");
        // A VT_VARIANT target may give back any type.
        expect(vt == VT_VARIANT || apart.vt == vt, "a change gave another type than asked");
    }
    // Copies the source so the in-place conversion can start from the same value, then requires
    // the same HRESULT and an equal value.
    VARIANT same{};
    if (VariantCopy(&same, &source) == S_OK) {
        const HRESULT in_place = VariantChangeType(&same, &same, flags, vt);
        if (in_place != hr)
            std::fprintf(stderr, "source vt 0x%X, to vt 0x%X, flags 0x%X: 0x%08X into another, 0x%08X in place\n",
                         unsigned(source.vt), unsigned(vt), unsigned(flags), unsigned(hr), unsigned(in_place));
        expect(in_place == hr, "a change in place ends otherwise than into another VARIANT");
        expect(FAILED(hr) || same_value(same, apart), "a change in place gives another value");
    }
    made.drop(same);
    made.drop(apart);
    made.drop(source);
}

void Session::copy() {
    Variants made = values();
    VARIANT source = made.make();
    // Half the time the destination already holds a value, which VariantCopy must then deal with.
    VARIANT copy = in_.ConsumeBool() ? made.make_plain() : VARIANT{};
    if (VariantCopy(&copy, &source) == S_OK) expect(copy.vt == source.vt, "a copy of another type");
    made.drop(copy);
    made.drop(source);
}

void Session::array_calls() {
    Variants made = values();
    VARIANT holder = made.make();
    // The holder's array is used only when VT_ARRAY is set and VT_BYREF is clear; otherwise
    // odd_array supplies an array with an arbitrary descriptor.
    SAFEARRAY* array = (holder.vt & (VT_ARRAY | VT_BYREF)) == VT_ARRAY ? holder.parray : made.odd_array();
    int32_t bound = 0;
    VARTYPE vt = 0;
    // The dimension ranges from 0 to 3, so it can fall outside the array's own dimensions; one
    // call in 16 passes a null out pointer.
    const uint32_t dimension = in_.ConsumeIntegralInRange<uint32_t>(0, 3);
    SafeArrayGetLBound(array, dimension, in_.ConsumeIntegralInRange(0, 15) ? &bound : nullptr);
    SafeArrayGetUBound(array, dimension, in_.ConsumeIntegralInRange(0, 15) ? &bound : nullptr);
    SafeArrayGetVartype(array, in_.ConsumeIntegralInRange(0, 15) ? &vt : nullptr);
    SAFEARRAY* copy = nullptr;
    if (SafeArrayCopy(array, &copy) == S_OK) {
        expect(copy && copy->cDims == 1 && copy->cLocks == 0, "a copy that is not a fresh vector");
        expect(SafeArrayDestroy(copy) == S_OK, "a fresh copy cannot be destroyed");
    }
    void* elements = nullptr;
    // The unlock follows each successful lock, leaving the array unlocked when it is dropped.
    if (SafeArrayAccessData(array, &elements) == S_OK) expect(SafeArrayUnaccessData(array) == S_OK, "unlock refused");
    made.drop(holder);
}

// Any Data: the driver takes it or refuses it before the bus.
void Session::block_write() {
    // Waits out any earlier write first, so the memory answers this one.
    wait_out_write_cycle();
    Variants made = values();
    VARIANT data = made.make();
    // In one case in 16, the made value is dropped and then replaced by a VARIANT that refers to
    // itself.
    if (in_.ConsumeIntegralInRange(0, 15) == 0) {
        made.drop(data);
        data.vt = VT_BYREF | VT_VARIANT;  // refers to itself
        data.pvarVal = &data;
    }
    uint8_t count = in_.ConsumeIntegral<uint8_t>();
    // Value 1 passes a null count and 2 a null Data; every other value passes both.
    const int missing = in_.ConsumeIntegralInRange(0, 15);
    sim::VirtualPort& port = world_->port(0);
    // Clearing the stats makes data_writes count only this call.
    port.reset_stats();
    const HRESULT hr =
        eeprom_->BlockWrite(high_, low_, missing == 1 ? nullptr : &count, missing == 2 ? nullptr : &data);
    if (FAILED(hr)) expect(port.stats().data_writes == 0, "a refused BlockWrite put something on the bus");
    made.drop(data);
}

// A byte vector, as it is or by reference: the first ByteCount bytes land within the page.
void Session::block_write_bytes() {
    wait_out_write_cycle();
    Variants made = values();
    std::vector<uint8_t> bytes;
    VARIANT vector = made.byte_vector(bytes);
    SAFEARRAY* array = vector.parray;
    VARIANT data{};
    // Passes the same array directly, through a pointer to the array, or inside a referenced
    // VARIANT.
    switch (in_.ConsumeIntegralInRange(0, 2)) {
    case 0: data = vector; break;
    case 1: data.vt = VT_BYREF | VT_ARRAY | VT_UI1; data.pparray = &array; break;
    default: data.vt = VT_BYREF | VT_VARIANT; data.pvarVal = &vector;
    }
    // The count may exceed the vector's length, which takes the refusal branch below.
    uint8_t count = in_.ConsumeIntegralInRange<uint8_t>(0, 80);
    const uint8_t asked = count;
    sim::SerialEeprom& memory = *world_->port(0).board()->eeprom();
    // Snapshots the memory, then writes the expected bytes into it. The address stays within its
    // page, so the byte after a page's last offset goes to that page's first offset.
    std::array<uint8_t, sim::SerialEeprom::kSize> expected;
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = memory.peek(uint16_t(i));
    uint16_t at = address();
    for (uint8_t i = 0; i < asked && i < bytes.size(); ++i) {
        expected[at] = bytes[i];
        at = uint16_t((at & ~kPageMask) | ((at + 1) & kPageMask));
    }
    sim::VirtualPort& port = world_->port(0);
    port.reset_stats();
    const HRESULT hr = eeprom_->BlockWrite(high_, low_, &count, &data);
    // A count the vector covers must succeed and change only the expected bytes; any larger count
    // must fail before reaching the bus.
    if (asked <= bytes.size()) {
        expect(hr == S_OK, "a BlockWrite of bytes it was given failed");
        for (std::size_t i = 0; i < expected.size(); ++i)
            expect(memory.peek(uint16_t(i)) == expected[i], "BlockWrite wrote other bytes or elsewhere");
    } else {
        expect(FAILED(hr) && port.stats().data_writes == 0, "a BlockWrite of more bytes than given went out");
    }
    // The vector is cleared directly, not through made.
    VariantClear(&vector);
}

void Session::block_read() {
    wait_out_write_cycle();
    VARIANT result{};
    // One call in 16 passes no result pointer.
    const bool give_result = in_.ConsumeIntegralInRange(0, 15) != 0;
    const HRESULT hr = eeprom_->BlockRead(high_, low_, give_result ? &result : nullptr);
    // The comma expression clears the result and returns void in a single statement.
    if (hr != S_OK) return VariantClear(&result), void();
    expect(result.vt == (VT_ARRAY | VT_UI1) && result.parray && result.parray->cDims == 1 &&
               result.parray->rgsabound[0].cElements == 32,
           "BlockRead gave other than 32 bytes");
    sim::SerialEeprom& memory = *world_->port(0).board()->eeprom();
    const auto* read = static_cast<const uint8_t*>(result.parray->pvData);
    // Reads wrap at the end of the memory, not at a page edge.
    for (uint16_t i = 0; i < 32; ++i)
        expect(read[i] == memory.peek(uint16_t((address() + i) & kAddressMask)), "BlockRead gave other bytes");
    VariantClear(&result);
}

}  // namespace

// Registers the library once, before any input runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vela::fuzz::register_library();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    {
        // The scope ends the Session, releasing its ComPtrs, before the reference check that
        // follows.
        Session session(in);
        session.run();
    }
    g_client.expect_only_the_drivers_reference("an input's conversions");
    return 0;
}
