/*
 * Checks that every interface puts each member at the position its published order gives. For each
 * interface, the expected names are built from an Order, compared with the names in
 * `members_of<I>()`, and then each slot is called through the raw function table of a new object.
 * The member that runs records its name with `note_member`, which `last_member` reads back; the
 * record is cleared before each call so a stale name cannot pass. `machine()` must be called
 * before `check`, because objects are created over the virtual machine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/member_tables.h"
#include "surface_fixture.h"
#include "vela/com/guarded.h"

namespace {

using namespace vela::velacom;
using vela::com::Member;
using vela::com::MemberKind;
using vela::test::LibrarySurface;
using vela::test::published_clsid;

// The published order of every interface: each entry a member with its accessors in the order
// they take positions (get/putref for objects, put/get for values, "" for a method).
struct Entry {
    // The member's name without any accessor prefix.
    const char* name;
    // A value property lists put then get, an object property lists get then putref, a read-only
    // property lists only get, and a method lists one empty string.
    std::vector<const char*> accessors;
};
using Order = std::vector<Entry>;

const Order kVelaComPort = {{"PrinterPort", {"get", "putref"}}, {"USB", {"get", "putref"}},
                            {"SMBus", {"get", "putref"}},       {"PortType", {"put", "get"}}};
const Order kPrinterPort = {{"EEPROM", {"get", "putref"}},        {"DeviceAddress", {"put", "get"}},
                            {"DataInverted", {"put", "get"}},     {"PortAddress", {"put", "get"}},
                            {"SMBusProtocall", {"get", "putref"}}, {"DataPort", {"get", "putref"}},
                            {"StatusPort", {"get", "putref"}},    {"ControlPort", {"get", "putref"}},
                            {"PrinterPortsDetected", {"get"}},    {"PortAddressIndex", {"put", "get"}}};
// SMBusProtocall mixes methods and properties, so its 25 entries are where a misplaced slot would
// be most likely.
const Order kSMBusProtocall = {
    {"Delay", {"put", "get"}},         {"RepeatedStart", {"put", "get"}}, {"Portin", {""}},
    {"Portout", {""}},                 {"AddressPointer", {"put", "get"}}, {"BitsToStayHigh", {"put", "get"}},
    {"TotalSpeed", {"put", "get"}},    {"ThereWasNoAck", {"put", "get"}}, {"PortAddress", {"put", "get"}},
    {"DeviceAddress", {"put", "get"}}, {"DataInverted", {"put", "get"}},  {"CheckForAck", {"put", "get"}},
    {"OrBits", {"put", "get"}},        {"Ack", {""}},                     {"PortRead", {""}},
    {"NAck", {""}},                    {"PortWrite", {""}},               {"PreStart", {""}},
    {"ReadData", {""}},                {"StartBit", {""}},                {"StopBit", {""}},
    {"WriteData", {""}},               {"Detect", {""}},                  {"RelativeDelayOn", {"put", "get"}},
    {"FrameDelay", {"put", "get"}}};
const Order kSMBus = {{"PortWrite", {""}},
                      {"PortRead", {""}},
                      {"SMBusBaseAddress", {"put", "get"}},
                      {"DeviceAddress", {"put", "get"}},
                      {"FrameDelay", {"put", "get"}}};
const Order kEEPROM = {{"SetAddress", {""}},       {"BlockRead", {""}},         {"BlockWrite", {""}},
                       {"ReadByte", {""}},         {"WriteByte", {""}},         {"PageErase", {""}},
                       {"DeviceAddress", {"put", "get"}}, {"SetEEPROMAddress", {""}}, {"Portin", {""}},
                       {"Portout", {""}},          {"DataInverted", {"put", "get"}}, {"FrameDelay", {"put", "get"}},
                       {"Delay", {"put", "get"}},  {"RelativeDelayOn", {"put", "get"}}};
const Order kUSB = {{"OpenUSBPort", {""}}, {"CloseUSBPort", {""}}};
const Order kDataPort = {{"EEPROM", {"get", "putref"}}, {"Value", {"put", "get"}}};
const Order kRegister = {{"Value", {"put", "get"}}};
// AdapterCount is read-only and so takes one position; AdapterNumber through AdapterFunctionality
// are methods taking an index.
const Order kI2CBus = {{"AdapterCount", {"get"}},   {"AdapterNumber", {""}},        {"AdapterName", {""}},
                       {"AdapterKind", {""}},       {"AdapterFunctionality", {""}}, {"BusNumber", {"put", "get"}},
                       {"PortRead", {""}},          {"PortWrite", {""}}};

// "put_Delay", "PortRead": the name a member notes as it starts.
std::vector<std::string> expected_members(const Order& order) {
    std::vector<std::string> names;
    // Each accessor adds one position. For example, `{"Delay", {"put", "get"}}` yields "put_Delay"
    // then "get_Delay", and `{"Portin", {""}}` yields just "Portin".
    for (const Entry& e : order)
        for (const char* accessor : e.accessors) names.push_back(*accessor ? std::string(accessor) + "_" + e.name : e.name);
    return names;
}

// This gives the same prefix form as `expected_members`, so a table entry's kind and name can be
// compared as one string. Methods fall to the default and get no prefix.
const char* kind_prefix(MemberKind kind) {
    switch (kind) {
        case MemberKind::get: return "get_";
        case MemberKind::put: return "put_";
        case MemberKind::putref: return "putref_";
        default: return "";
    }
}

class MemberOrder : public LibrarySurface {
protected:
    // Calls every position through the raw function table of a new object of the class and
    // checks that the member the published order puts there is the one that answered.
    template <class I>
    void check(REFCLSID clsid, const Order& order) {
        const std::vector<std::string> expected = expected_members(order);
        const std::span<const Member> table = vela::com::members_of<I>();
        // The sizes must match before the loop indexes both lists by the same position.
        ASSERT_EQ(table.size(), expected.size());
        // Positions are counted from 1, as in the published order; `slot_of_position` turns one
        // into the slot index of the raw table.
        for (std::size_t position = 1; position <= expected.size(); ++position) {
            SCOPED_TRACE(testing::Message() << "position " << position << ", " << expected[position - 1]);
            const Member& m = table[position - 1];
            EXPECT_EQ(std::string(kind_prefix(m.kind)) + std::string(m.name), expected[position - 1]);
            // A new object for each position means a member called earlier cannot change what this
            // one does.
            vela::com::ComPtr<I> object = create<I>(clsid);
            ASSERT_TRUE(object);
            // Clearing the record means a member that notes nothing leaves "", which cannot match
            // an expected name.
            vela::com::note_member("");
            // The call's result is ignored; only the name the member noted is checked.
            m.call_slot(object.get(), vela::com::slot_of_position(position));
            EXPECT_EQ(vela::com::last_member(), expected[position - 1]);
        }
    }
};

// One call to `machine()` with the default topology and 98se serves all ten interfaces.
TEST_F(MemberOrder, EveryPositionOfEveryInterface) {
    machine();
    check<_VelaComPort>(published_clsid("VelaComPort"), kVelaComPort);
    check<_PrinterPort>(published_clsid("PrinterPort"), kPrinterPort);
    check<_SMBusProtocall>(published_clsid("SMBusProtocall"), kSMBusProtocall);
    check<_SMBus>(published_clsid("SMBus"), kSMBus);
    check<_EEPROM>(published_clsid("EEPROM"), kEEPROM);
    check<_USB>(published_clsid("USB"), kUSB);
    check<_DataPort>(published_clsid("DataPort"), kDataPort);
    // StatusPort and ControlPort share the single-property order kRegister.
    check<_StatusPort>(published_clsid("StatusPort"), kRegister);
    check<_ControlPort>(published_clsid("ControlPort"), kRegister);
    check<_I2CBus>(published_clsid("I2CBus"), kI2CBus);
}

}  // namespace
