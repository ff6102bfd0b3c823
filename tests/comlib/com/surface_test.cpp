/*
 * Exercises the VelaCom object surface through its COM interfaces against a simulated machine. It
 * covers port selection on the printer port object, register accesses landing at base plus offset,
 * child objects set by reference, settings shared across roots, class and interface identity, and
 * server unload accounting. Each test gets a machine from SetUp through machine(), and a test may
 * call machine() again before taking root() to replace it. Children are reached through child()
 * with a getter member pointer, so each stays a ComPtr the test can hold after its parent is
 * released.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "published_classes.h"
#include "sim/board.h"
#include "surface_fixture.h"
#include "vela/com/bstr.h"

namespace {

using namespace vela::velacom;
using vela::com::ComPtr;
using vela::test::child;
using vela::test::LibrarySurface;
using vela::test::kPublishedClasses;
using vela::test::published;
using vela::test::PublishedClass;

// The SetUp topology gives two ports, which the tests below read as index 0 at 0x378 and index 1
// at 0x278. The helpers wrap the out-parameter getters and record a failure when a call does not
// return S_OK.
class Surface : public LibrarySurface {
protected:
    void SetUp() override { machine("port 0x378 board chip; port 0x278"); }
    // Reaches the printer port through the root's getter; it comes back null once the root has
    // been given a null port, as ObjectPropertiesSetByReference relies on.
    ComPtr<_PrinterPort> printer(_VelaComPort& r) { return child(r, &_VelaComPort::get_PrinterPort); }
    int16_t port_address(_PrinterPort& p) {
        // Starts at 0 so a failed getter reports 0 alongside the EXPECT failure.
        int16_t a = 0;
        EXPECT_EQ(p.get_PortAddress(&a), S_OK);
        return a;
    }
    uint8_t index(_PrinterPort& p) {
        uint8_t i = 0;
        EXPECT_EQ(p.get_PortAddressIndex(&i), S_OK);
        return i;
    }
};

// Setting an index or an address moves both. An address matching a port selects that port's index.
// Index 5, beyond the two ports, is stored as given while the address still reads 0x378. An
// address of no port changes neither.
TEST_F(Surface, PortSelectionByIndexAndAddress) {
    auto r = root();
    auto p = printer(*r);
    // Pins index 0 so the table starts from the first port, 0x378.
    p->put_PortAddressIndex(0);
    EXPECT_EQ(port_address(*p), 0x378);
    struct Step {
        const char* what;
        // Null for steps that set the address instead of the index.
        HRESULT (_PrinterPort::*let)(uint8_t);
        int16_t address_let;
        uint8_t index_after;
        int16_t address_after;
    } steps[] = {
        {"index 1", &_PrinterPort::put_PortAddressIndex, 1, 1, 0x278},
        {"address 0x378", nullptr, 0x378, 0, 0x378},
        {"index 5 (beyond the ports)", &_PrinterPort::put_PortAddressIndex, 5, 5, 0x378},
        {"address of no port", nullptr, 0x3BC, 5, 0x378},
        {"index 1 again", &_PrinterPort::put_PortAddressIndex, 1, 1, 0x278},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // For index steps the int16_t address_let field carries the index, narrowed to uint8_t for
        // the call through the member pointer.
        if (s.let)
            EXPECT_EQ(((*p).*s.let)(uint8_t(s.address_let)), S_OK);
        else
            EXPECT_EQ(p->put_PortAddress(s.address_let), S_OK);
        // Both values are checked after every step, so a step that should leave one alone is
        // caught if it moves it.
        EXPECT_EQ(index(*p), s.index_after);
        EXPECT_EQ(port_address(*p), s.address_after);
    }
}

// Each register object adds its own offset to the selected base: status at +1, control at +2 and
// data at +0. Port 0's log records the accesses in call order as kind, offset and value.
TEST_F(Surface, RegisterObjectsReachBasePlusOffset) {
    auto p = printer(*root());
    p->put_PortAddressIndex(0);
    auto status = child(*p, &_PrinterPort::get_StatusPort);
    auto control = child(*p, &_PrinterPort::get_ControlPort);
    auto data = child(*p, &_PrinterPort::get_DataPort);
    // Logging is turned on only after the children exist, so the expected log size of 4 counts
    // just the four Value calls below.
    world_->port(0).set_logging(true);
    uint8_t value = 0;
    EXPECT_EQ(status->get_Value(&value), S_OK);
    EXPECT_EQ(control->put_Value(4), S_OK);
    EXPECT_EQ(data->put_Value(0x03), S_OK);
    EXPECT_EQ(data->get_Value(&value), S_OK);
    EXPECT_EQ(value, 0x03);
    using A = sim::PortAccess;
    const auto& log = world_->port(0).log();
    ASSERT_EQ(log.size(), 4u);
    // Only the kind and offset of the status read are checked, not its value.
    EXPECT_EQ(log[0].kind, A::read);  // status, at base + 1
    EXPECT_EQ(log[0].offset, 1);
    EXPECT_EQ(log[1], (A{A::write, 2, 4}));  // control, at base + 2
    EXPECT_EQ(log[2], (A{A::write, 0, 3}));
    EXPECT_EQ(log[3], (A{A::read, 0, 3}));
}

// With an empty topology no port is detected, yet register reads still succeed and yield 0.
TEST_F(Surface, NoPortDetected) {
    machine("");
    auto p = printer(*root());
    // Both are seeded with 9 so a getter that returned S_OK without writing would be caught.
    uint8_t count = 9, value = 9;
    EXPECT_EQ(p->get_PrinterPortsDetected(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(child(*p, &_PrinterPort::get_StatusPort)->get_Value(&value), S_OK);
    EXPECT_EQ(value, 0);
    value = 9;
    EXPECT_EQ(child(*p, &_PrinterPort::get_ControlPort)->get_Value(&value), S_OK);
    EXPECT_EQ(value, 0);
}

// Registers reach across 0x7FFF/0x8000 and up to 0xFFFF: the I/O space is 16-bit unsigned.
TEST_F(Surface, RegistersAboveTheSignedRangeAreReached) {
    // Control sits at base + 2: 0x7FFE + 2 = 0x8000, just past the signed 16-bit range, and 0xFFFD
    // + 2 = 0xFFFF, the top of the space. Status lands at 0x7FFF and 0xFFFE.
    for (const char* topology : {"port 0x7FFE board", "port 0xFFFD board"}) {
        SCOPED_TRACE(topology);
        machine(topology);
        auto p = printer(*root());
        ASSERT_EQ(child(*p, &_PrinterPort::get_ControlPort)->put_Value(0x0B), S_OK);
        uint8_t value = 0;
        EXPECT_EQ(child(*p, &_PrinterPort::get_ControlPort)->get_Value(&value), S_OK);
        EXPECT_EQ(value, 0x0B);
        EXPECT_EQ(child(*p, &_PrinterPort::get_StatusPort)->get_Value(&value), S_OK);
        EXPECT_EQ(value, 0x7F);  // SDA held low by the data register's power-up 0x00
    }
}

TEST_F(Surface, ObjectPropertiesSetByReference) {
    auto r = root();
    auto p = printer(*r);
    // An emptied engine stays empty; an emptied EEPROM is made anew at the next get.
    ASSERT_EQ(p->putref_SMBusProtocall(nullptr), S_OK);
    // child() yields null here because the engine getter hands back the null it was given.
    EXPECT_FALSE(child(*p, &_PrinterPort::get_SMBusProtocall));
    auto first = child(*p, &_PrinterPort::get_EEPROM);
    ASSERT_EQ(p->putref_EEPROM(nullptr), S_OK);
    auto second = child(*p, &_PrinterPort::get_EEPROM);
    ASSERT_TRUE(second);
    // A distinct pointer shows the EEPROM was rebuilt rather than the old one kept.
    EXPECT_NE(first.get(), second.get());
    // The rebuilt object is then kept, and a further get returns it unchanged.
    EXPECT_EQ(child(*p, &_PrinterPort::get_EEPROM).get(), second.get());
    // The data port's own driver is not made anew.
    auto data = child(*p, &_PrinterPort::get_DataPort);
    ASSERT_EQ(data->putref_EEPROM(nullptr), S_OK);
    EXPECT_FALSE(child(*data, &_DataPort::get_EEPROM));
    // The root: two gets give the same object until a set replaces it.
    EXPECT_EQ(printer(*r).get(), p.get());
    ASSERT_EQ(r->putref_PrinterPort(nullptr), S_OK);
    EXPECT_FALSE(printer(*r));
    // Setting the same printer port object back makes the root hand it out again.
    ASSERT_EQ(r->putref_PrinterPort(p.get()), S_OK);
    EXPECT_EQ(printer(*r).get(), p.get());
}

// Objects taken from the root keep working after the last reference to the root is dropped.
TEST_F(Surface, ChildrenOutliveTheRoot) {
    auto r = root();
    auto p = printer(*r);
    auto usb = child(*r, &_VelaComPort::get_USB);
    r.reset();
    EXPECT_EQ(port_address(*p), 0x378);
    EXPECT_EQ(usb->OpenUSBPort(), S_OK);
    EXPECT_EQ(usb->CloseUSBPort(), S_OK);
}

// Values written through one root's printer port are read back through a second root's SMBus
// engine. DataInverted and DeviceAddress are therefore not held per object.
TEST_F(Surface, TwoRootsShareTheLibraryWideValues) {
    auto a = printer(*root());
    auto b = printer(*root());
    auto engine_b = child(*b, &_PrinterPort::get_SMBusProtocall);
    struct Case {
        VARIANT_BOOL inverted;
        uint8_t device;
    } cases[] = {{VARIANT_TRUE, 0x5C}, {VARIANT_FALSE, 0xA0}};
    for (const Case& c : cases) {
        a->put_DataInverted(c.inverted);
        a->put_DeviceAddress(c.device);
        // Seeded with 7, neither VARIANT_TRUE nor VARIANT_FALSE, so a getter that writes nothing
        // fails the comparison.
        VARIANT_BOOL inverted = VARIANT_BOOL(7);
        uint8_t device = 0;
        engine_b->get_DataInverted(&inverted);
        engine_b->get_DeviceAddress(&device);
        EXPECT_EQ(inverted, c.inverted);
        EXPECT_EQ(device, c.device);
    }
}

// PortType starts at 0 and stores any short unchanged, including both extremes; a null out-pointer
// gives E_POINTER.
TEST_F(Surface, PortTypeKeepsAnyShort) {
    auto r = root();
    int16_t type = 99;
    EXPECT_EQ(r->get_PortType(&type), S_OK);
    EXPECT_EQ(type, 0);
    for (int16_t v : {int16_t(1), int16_t(-5), int16_t(32767), int16_t(-32768)}) {
        r->put_PortType(v);
        r->get_PortType(&type);
        EXPECT_EQ(type, v);
    }
    EXPECT_EQ(r->get_PortType(nullptr), E_POINTER);
}

// For each published class, its ProgID resolves to its CLSID, and the object answers every listed
// IID with one and the same pointer. Other identifiers are refused with E_NOINTERFACE and a nulled
// out-pointer.
TEST_F(Surface, ClassesAnswerToTheirPublishedIdentifiers) {
    for (const PublishedClass& c : kPublishedClasses) {
        SCOPED_TRACE(c.progid);
        CLSID by_name{};
        ASSERT_EQ(CLSIDFromProgID(vela::com::to_utf16(c.progid).c_str(), &by_name), S_OK);
        EXPECT_EQ(by_name, published(c.clsid));
        auto object = create<IUnknown>(published(c.clsid));
        ASSERT_TRUE(object);
        void* first = nullptr;
        for (const char* iid : c.iids) {
            void* answer = nullptr;
            ASSERT_EQ(object->QueryInterface(published(iid), &answer), S_OK) << iid;
            if (!first) first = answer;
            EXPECT_EQ(answer, first) << iid;  // one interface under all its identifiers
            // Each successful QueryInterface added a reference, which is released here.
            static_cast<IUnknown*>(answer)->Release();
        }
        // Another class's interface, and the identifiers the program records for itself.
        for (const char* other : {"{3A5C10D9-7D21-4E8A-9B36-5F0C2A81D947}", "{59B3E250-60A8-4D17-8C4E-2B9F5A036E71}",
                                  "{59B3E24F-60A8-4D17-8C4E-2B9F5A036E71}", "{59B3E251-60A8-4D17-8C4E-2B9F5A036E71}"}) {
            // Skips the identifier the class itself lists first, since the class must answer that
            // one.
            if (std::string(c.iids.front()) == other) continue;
            // Preset to a non-null value so the check below sees the failing call write null.
            void* answer = reinterpret_cast<void*>(1);
            EXPECT_EQ(object->QueryInterface(published(other), &answer), E_NOINTERFACE) << other;
            EXPECT_EQ(answer, nullptr);
        }
    }
    CLSID none{};
    // A ProgID that no class publishes is refused with CO_E_CLASSSTRING.
    EXPECT_EQ(CLSIDFromProgID(u"VelaCom.Parallel", &none), CO_E_CLASSSTRING);
}

// DllCanUnloadNow returns S_FALSE while any object or server lock lives, and S_OK once none do.
TEST_F(Surface, ServerUnloadsOnlyWhenNothingLives) {
    auto first = root();  // loads the server
    const std::string path = vela::test::binary_folder() + "/libVelaComPort01.so";
    // RTLD_NOLOAD does not load the library; it only returns a handle to the copy root() already
    // loaded, and gives null otherwise.
    void* server = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // The first root is released right after the handle is taken, so nothing it made stays alive
    // for the checks below.
    first.reset();
    ASSERT_NE(server, nullptr);
    auto can_unload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(server, "DllCanUnloadNow"));
    ASSERT_NE(can_unload, nullptr);
    {
        auto r = root();
        EXPECT_EQ(can_unload(), S_FALSE);
        auto engine = child(*printer(*r), &_PrinterPort::get_SMBusProtocall);
        r.reset();
        EXPECT_EQ(can_unload(), S_FALSE);  // the engine still lives
    }
    // Once the engine's ComPtr leaves scope, nothing lives and the server may unload.
    EXPECT_EQ(can_unload(), S_OK);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(vela::test::published_clsid("USB"), CLSCTX_INPROC_SERVER, nullptr, vela::com::IID_IClassFactory,
                               reinterpret_cast<void**>(factory.put())),
              S_OK);
    // A lock taken through the class factory counts like a live object until LockServer(0) drops
    // it.
    factory->LockServer(1);
    EXPECT_EQ(can_unload(), S_FALSE);
    factory->LockServer(0);
    EXPECT_EQ(can_unload(), S_OK);
    // Balances the dlopen above, which added a reference to the loaded library.
    dlclose(server);
}

}  // namespace
