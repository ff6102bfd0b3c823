/*
 * Tests the hardware SMBus backend against a scratch sysfs tree and /dev folder. It checks how the
 * backend picks a host controller by base address or an adapter by kernel number, and the exact
 * error text for each failure. make_hardware_backend takes the sysfs root and the device folder.
 * base_address, read_byte_data and write_byte_data, adapters and the *_on_adapter calls are then
 * exercised. No real bus exists, so every transfer must throw ServiceError, and the start of the
 * message shows which step refused it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hardware_backend.h"
#include "virtual_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace vela::smbus;

// The hardware backend over a fake sysfs tree and a /dev folder whose only i2c-N is a plain
// file: the adapter list is real, and every transfer fails before it reaches a bus.
class HardwareOnFakeTree : public testing::Test {
protected:
    void SetUp() override {
        base_ = vela::test::scratch_path("smbus-hardware");
        // Clears what an earlier run left, which would otherwise add adapters to the listing.
        fs::remove_all(base_);
        fs::create_directories(base_ + "/dev");
        // Adapters are created out of number order (0, 12, 10, 9), so any order the backend
        // reports must come from the numbers and not from creation order.
        adapter("i2c-0", "i915 gmbus dpb");
        adapter("i2c-12", "SMBus PIIX4 adapter port 2 at 0b00");
        adapter("i2c-10", "SMBus PIIX4 adapter port 0 at 0b00");
        adapter("i2c-9", "SMBus I801 adapter at f040");
        // i2c-9's node opens but is no device, so the address or functionality request on it
        // fails. The other adapters have no node, so opening them fails.
        std::ofstream(base_ + "/dev/i2c-9") << "";  // exists, but is no adapter
        backend_ = make_hardware_backend(base_ + "/sys", base_ + "/dev");
    }
    void adapter(const std::string& dir, const char* name) {
        // The name is written with a trailing newline, as the kernel writes it, so name parsing
        // must tolerate it.
        fs::create_directories(base_ + "/sys/" + dir);
        std::ofstream(base_ + "/sys/" + dir + "/name") << name << "\n";
    }
    std::string base_;
    std::unique_ptr<Backend> backend_;
};

// Two host-controller bases are found: i2c-9 at 0xF040, and i2c-10 and i2c-12 at 0x0B00. The
// lowest adapter number, 9, wins, although 0x0B00 is the smaller address.
TEST_F(HardwareOnFakeTree, BaseAddressIsTheLowestNumberedController) {
    EXPECT_EQ(backend_->base_address(), 0xF040);
}

// A sysfs root that does not exist yields no controllers: the base is 0, and any access names the
// chipset drivers to load.
TEST(HardwareWithoutControllers, BaseAddressIsZeroAndAccessesSayWhatToLoad) {
    const auto backend = make_hardware_backend(vela::test::scratch_path("no-such-sysfs"), "/dev");
    EXPECT_EQ(backend->base_address(), 0);
    try {
        backend->read_byte_data(0, 0x2E, 0x3E);
        FAIL() << "read succeeded";
    } catch (const ServiceError& e) {
        EXPECT_STREQ(e.what(), "no SMBus host controller at base 0x0 (none found: is a chipset SMBus driver loaded? "
                               "sudo modprobe i2c-i801 (Intel) or i2c-piix4 (AMD, PIIX4))");
    }
}

TEST_F(HardwareOnFakeTree, TransfersFailNamingTheSelectedAdapter) {
    const std::string dev = base_ + "/dev";
    // 0xF040 reaches i2c-9 and fails at setting the device address. 0x0B00 picks i2c-10 (not
    // i2c-12), which has no node. 0xB20, 0 and -0xB00 match nothing, and their messages list the
    // found bases. 0xB00 appears there once although two adapters carry it, and a negative base
    // prints with a leading minus.
    struct Case {
        int32_t base;
        std::string reason;
    } cases[] = {{0xF040, "cannot set device address 0x2E on " + dev + "/i2c-9: "},
                 {0x0B00, "cannot open " + dev + "/i2c-10: no such device (load i2c-dev: sudo modprobe i2c-dev)"},
                 {0x0B20, "no SMBus host controller at base 0xB20 (found at 0xF040, 0xB00)"},
                 {0, "no SMBus host controller at base 0x0 (found at 0xF040, 0xB00)"},
                 {-0xB00, "no SMBus host controller at base -0xB00 (found at 0xF040, 0xB00)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        try {
            backend_->read_byte_data(c.base, 0x2E, 0x3E);
            FAIL() << "read succeeded";
        } catch (const ServiceError& e) {
            // rfind at position 0 is a prefix test, so the system error text after "i2c-9: " may
            // vary.
            EXPECT_EQ(std::string(e.what()).rfind(c.reason, 0), 0u) << e.what();
        }
        // Writes follow the same selection and must fail too; only the exception type is checked.
        EXPECT_THROW(backend_->write_byte_data(c.base, 0x2E, 0x39, 0x55), ServiceError);
    }
}

// An adapter chosen by number is named with its kernel name; one the machine lacks is told
// with the ones it has.
TEST_F(HardwareOnFakeTree, AdaptersByNumberAreListedAndNamedInFailures) {
    // All four adapters are listed whatever their kind, in ascending number order.
    const auto listing = backend_->adapters();
    std::vector<std::pair<int, std::string>> seen;
    for (const AdapterListing& a : listing) {
        seen.emplace_back(a.number, a.name);
        // The functionality query cannot succeed on a plain file or a missing node, so none is
        // known.
        EXPECT_FALSE(a.functionality.has_value()) << a.name;  // nothing here is a real adapter
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{0, "i915 gmbus dpb"},
                                                              {9, "SMBus I801 adapter at f040"},
                                                              {10, "SMBus PIIX4 adapter port 0 at 0b00"},
                                                              {12, "SMBus PIIX4 adapter port 2 at 0b00"}}));
    const std::string dev = base_ + "/dev";
    // 9 opens but cannot be asked its functionality. 0 has no node. 5 does not exist, and the
    // message lists every adapter with its kernel name in number order.
    struct Case {
        int number;
        std::string reason;
    } cases[] = {
        {9, "cannot ask " + dev + "/i2c-9, \"SMBus I801 adapter at f040\" what it can do: "},
        {0, "cannot open " + dev + "/i2c-0, \"i915 gmbus dpb\": no such device (load i2c-dev: sudo modprobe i2c-dev)"},
        {5, "no I2C adapter i2c-5 on this machine (it has i2c-0 \"i915 gmbus dpb\", i2c-9 \"SMBus I801 adapter at "
            "f040\", i2c-10 \"SMBus PIIX4 adapter port 0 at 0b00\", i2c-12 \"SMBus PIIX4 adapter port 2 at 0b00\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        try {
            backend_->read_on_adapter(c.number, 0x2E, 0x3E);
            FAIL() << "read succeeded";
        } catch (const ServiceError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.reason, 0), 0u) << e.what();
        }
        EXPECT_THROW(backend_->write_on_adapter(c.number, 0x2E, 0x39, 0x55), ServiceError);
    }
}

TEST(HardwareWithoutAdapters, AnAdapterByNumberSaysWhatToLoad) {
    const auto backend = make_hardware_backend(vela::test::scratch_path("no-such-sysfs"), "/dev");
    // With no sysfs tree the listing is empty, and any adapter number is refused with the drivers
    // to load.
    EXPECT_TRUE(backend->adapters().empty());
    try {
        backend->read_on_adapter(7, 0x2E, 0x3E);
        FAIL() << "read succeeded";
    } catch (const ServiceError& e) {
        EXPECT_STREQ(e.what(), "no I2C adapter i2c-7 on this machine (none found: load i2c-dev and the adapter's "
                               "driver (a USB-I2C bridge: plugged in, its module loaded, such as i2c-tiny-usb, "
                               "hid-ft260, hid-mcp2221 or hid-cp2112))");
    }
}

}  // namespace
