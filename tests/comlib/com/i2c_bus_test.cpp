// I2CBus through the binary surface: any I2C adapter by its kernel number, on a machine
// with a board, the host SMBus and a USB-I2C bridge at i2c-7.

#include <gtest/gtest.h>

#include "sim/host_bus.h"
#include "sim/i2c_adapter.h"
#include "sim/tmx7410.h"
#include "surface_fixture.h"
#include "vela/com/bstr.h"
#include "vela/com/error_info.h"

namespace {

using vela::com::ComPtr;
using vela::test::LibrarySurface;
using vela::test::published_clsid;

// The machine has a parallel-port board with a chip, the host SMBus at 0xB00 with a chip, and
// adapter i2c-7 named CH341 with its own chip.
constexpr std::string_view kMachine = "port 0x378 board chip; host 0xB00 chip; i2c 7 name=CH341 chip";

class I2CBusSurface : public LibrarySurface {
protected:
    // The bus is created directly from its class identifier, not through the root, after the
    // machine has been rebuilt for `os`.
    ComPtr<_I2CBus> bus(std::string_view os = "98se") {
        machine(kMachine, os);
        return create<_I2CBus>(published_clsid("I2CBus"));
    }
    sim::Tmx7410& bridge_chip() { return *world_->adapter_numbered(7)->chip(); }
    sim::Tmx7410& host_chip() { return *world_->host_bus()->chip(); }
};

// The caller owns the returned BSTR, so it is converted to UTF-8 first and then freed.
std::string name_of(_I2CBus& bus, int16_t index) {
    BSTR name = nullptr;
    EXPECT_EQ(bus.AdapterName(index, &name), S_OK);
    const std::string text = vela::com::to_utf8(name);
    SysFreeString(name);
    return text;
}

TEST_F(I2CBusSurface, ListsEveryAdapterWithItsKind) {
    auto b = bus();
    int16_t count = 0;
    ASSERT_EQ(b->get_AdapterCount(&count), S_OK);
    struct Expected {
        int32_t number;
        const char* name;
        int16_t kind;  // 0 chipset SMBus, 1 USB, 2 other
    } expected[] = {{0, "SMBus I801 adapter at 0b00", 0}, {7, "CH341", 1}};
    // Only i2c-0 and i2c-7 exist, so the count must be exactly two and indexes run from 0 to 1.
    ASSERT_EQ(count, int16_t(std::size(expected)));
    for (int16_t i = 0; i < count; ++i) {
        SCOPED_TRACE(expected[i].name);
        int32_t number = -1, functionality = 0;
        int16_t kind = -1;
        EXPECT_EQ(b->AdapterNumber(i, &number), S_OK);
        EXPECT_EQ(number, expected[i].number);
        EXPECT_EQ(name_of(*b, i), expected[i].name);
        EXPECT_EQ(b->AdapterKind(i, &kind), S_OK);
        EXPECT_EQ(kind, expected[i].kind);
        EXPECT_EQ(b->AdapterFunctionality(i, &functionality), S_OK);
        EXPECT_EQ(functionality & 0x00180000, 0x00180000);  // SMBus read and write byte data
    }
    int32_t number = 0;
    // Index 2 is one past the last adapter and -1 is below the first, and both give
    // CTL_E_SUBSCRIPTOUTOFRANGE.
    EXPECT_EQ(b->AdapterNumber(2, &number), CTL_E_SUBSCRIPTOUTOFRANGE);
    EXPECT_EQ(b->AdapterNumber(-1, &number), CTL_E_SUBSCRIPTOUTOFRANGE);
}

// The bridge's chip is its own: what goes to i2c-7 never reaches the host's, under every
// system the library can be asked to be.
TEST_F(I2CBusSurface, ReachesTheChipOnTheChosenAdapter) {
    // The NT family is included because I2CBus must reach i2c-7 even on systems where the host
    // adapter is disabled.
    for (const char* os : {"98se", "95", "nt4", "2000", "xp"}) {
        SCOPED_TRACE(os);
        auto b = bus(os);
        int32_t chosen = 0;
        ASSERT_EQ(b->get_BusNumber(&chosen), S_OK);
        // -1 means no adapter is chosen yet, which the first failure case shows is refused until
        // BusNumber is set.
        EXPECT_EQ(chosen, -1);
        ASSERT_EQ(b->put_BusNumber(7), S_OK);
        uint8_t value = 0;
        ASSERT_EQ(b->PortRead(0x2E, 0x3E, &value), S_OK) << vela::com::error_description();
        EXPECT_EQ(value, 0x41);
        host_chip().poke(0x39, 0x00);
        ASSERT_EQ(b->PortWrite(0x2E, 0x39, 0x5A), S_OK);
        EXPECT_EQ(bridge_chip().peek(0x39), 0x5A);
        EXPECT_EQ(host_chip().peek(0x39), 0x00);
        // Reading the register back through the bus checks that reads and writes target the same
        // chip.
        ASSERT_EQ(b->PortRead(0x2E, 0x39, &value), S_OK);
        EXPECT_EQ(value, 0x5A);
    }
}

// Case by case: -1 is refused as an illegal call; 5 fails with a list of the adapters that exist;
// 7 with the absent device 0x2F fails with the adapter's number and name.
TEST_F(I2CBusSurface, FailuresNameTheAdapterAndWhatToDo) {
    auto b = bus();
    uint8_t value = 0;
    struct Case {
        int32_t bus;
        uint8_t device;
        HRESULT code;
        const char* description;
    } cases[] = {
        {-1, 0x2E, CTL_E_ILLEGALFUNCTIONCALL,
         "Invalid procedure call or argument: no I2C adapter chosen: set BusNumber to the N of /dev/i2c-N first"},
        {5, 0x2E, CTL_E_DEVICEIOERROR,
         "ReadBusSMB: no I2C adapter i2c-5 on this machine (it has i2c-0 \"SMBus I801 adapter at 0b00\", i2c-7 \"CH341\")"},
        {7, 0x2F, CTL_E_DEVICEIOERROR,
         "ReadBusSMB: cannot read register 0x3E of device 0x2F on virtual i2c-7, \"CH341\": no device answered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        b->put_BusNumber(c.bus);
        EXPECT_EQ(b->PortRead(c.device, 0x3E, &value), c.code);
        EXPECT_EQ(vela::com::error_description(), c.description);
        // Writes must fail with the same code as reads; only the read's description is compared.
        EXPECT_EQ(b->PortWrite(c.device, 0x39, 0x12), c.code);
    }
    // None of the failing writes may have left 0x12 in the bridge chip's register.
    EXPECT_NE(bridge_chip().peek(0x39), 0x12);
}

}  // namespace
