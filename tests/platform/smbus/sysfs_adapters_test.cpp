/*
 * Tests the sysfs adapter scan. It covers reading a host controller's base address from an
 * adapter's name, listing host controllers or every adapter with its kind from a class folder, and
 * naming the driver bound to a device address. Each fixture test writes its own tree into a
 * scratch folder named after the test, so no two tests share files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sysfs_adapters.h"
#include "virtual_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace vela::smbus;

// Accepted are I801 or PIIX4 names, optionally with "port N" or "SDA:N", then " at " and exactly
// four hex digits in either case. Trailing spaces, tabs and newlines are ignored.
TEST(AdapterName, HostControllersGiveTheirBase) {
    struct Case {
        const char* name;
        int32_t base;
    } cases[] = {{"SMBus I801 adapter at f040", 0xF040},
                 {"SMBus I801 adapter at F040\n", 0xF040},
                 {"SMBus PIIX4 adapter at 0b00", 0x0B00},
                 {"SMBus PIIX4 adapter port 0 at 0b00", 0x0B00},
                 {"SMBus PIIX4 adapter port 2 at 0b20 \t\n", 0x0B20},
                 {"SMBus PIIX4 adapter SDA:2 at 0B00", 0x0B00}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto base = host_controller_base(c.name);
        ASSERT_TRUE(base.has_value());
        EXPECT_EQ(*base, c.base);
    }
}

TEST(AdapterName, OtherAdaptersAreNotHostControllers) {
    // Rejected: other drivers, three or five hex digits, a non-hex digit, "I8010", lowercase
    // "smbus", a leading space, text after the address, no address, and the empty string.
    for (const char* name : {"i915 gmbus dpb", "AMDGPU DM i2c hw bus 0", "SMBus nForce2 adapter at 4c00",
                             "SMBus I801 adapter at f04", "SMBus I801 adapter at f0400", "SMBus I801 adapter at g040",
                             "SMBus I8010 adapter at f040", "smbus I801 adapter at f040", " SMBus I801 adapter at f040",
                             "SMBus I801 adapter at f040 port 1", "SMBus PIIX4 adapter", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(host_controller_base(name).has_value());
    }
}

// A stand-in for /sys/class/i2c-adapter, written fresh per test.
class FakeSysfsTree : public testing::Test {
protected:
    void SetUp() override {
        // The folder takes the test's name, and the next line empties it, so each test starts from
        // an empty tree.
        root_ = vela::test::scratch_path(testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void add(const std::string& dir, const char* name) {
        fs::create_directories(root_ + "/" + dir);
        // A null name leaves the folder without a name file, which the scans skip.
        if (name) std::ofstream(root_ + "/" + dir + "/name") << name;
    }
    std::string root_;
};

// Only i2c-N entries whose name parses as a host controller count. i2c-0 is a graphics bus, i2c-11
// has no name, and i2c-x and subsystem have no number. Results are sorted by number: 9 before 10,
// although "i2c-10" sorts first as text.
TEST_F(FakeSysfsTree, HostControllersComeInKernelOrder) {
    add("i2c-0", "i915 gmbus dpb\n");
    add("i2c-10", "SMBus PIIX4 adapter port 0 at 0b00\n");
    add("i2c-9", "SMBus I801 adapter at f040\n");
    add("i2c-11", nullptr);  // no name: skipped
    add("i2c-x", "SMBus I801 adapter at e000\n");
    add("subsystem", "SMBus I801 adapter at e000\n");
    const auto adapters = scan_sysfs_adapters(root_);
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapters[0].kernel_number, 9);
    EXPECT_EQ(adapters[0].base_address, 0xF040);
    EXPECT_EQ(adapters[1].kernel_number, 10);
    EXPECT_EQ(adapters[1].base_address, 0x0B00);
}

// sysfs links a bound device's folder (N-00AA) to its driver's folder.
TEST_F(FakeSysfsTree, DriverBoundToAnAddressIsNamed) {
    add("i2c-3", "SMBus I801 adapter at f040\n");
    fs::create_directories(root_ + "/drivers/lm75");
    // The device folder is the adapter number, a dash and the address as four lowercase hex
    // digits.
    fs::create_directories(root_ + "/i2c-3/3-002e");
    fs::create_symlink(root_ + "/drivers/lm75", root_ + "/i2c-3/3-002e/driver");
    fs::create_directories(root_ + "/i2c-3/3-0050");  // a device no driver took
    struct Case {
        uint8_t device;
        const char* driver;
    } cases[] = {{0x2E, "lm75"}, {0x50, ""}, {0x2F, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.device));
        EXPECT_EQ(bound_driver(root_, 3, c.device), c.driver);
    }
    // Adapter 3, device 0x2E formats as "3-002e", matching the folder made above.
    EXPECT_EQ(client_name(3, 0x2E), "3-002e");
}

// sysfs's class entries are links into the device tree; a bridge's adapter sits below its
// USB device, the stub driver's and a graphics card's DDC buses elsewhere.
TEST_F(FakeSysfsTree, EveryAdapterIsListedWithItsKind) {
    // Builds the device's folder under devices/ and makes the class entry a link to it, as sysfs
    // does.
    const auto linked = [&](const std::string& entry, const std::string& device_dir, const char* name) {
        fs::create_directories(root_ + "/devices/" + device_dir);
        std::ofstream(root_ + "/devices/" + device_dir + "/name") << name;
        fs::create_directory_symlink(root_ + "/devices/" + device_dir, root_ + "/" + entry);
    };
    linked("i2c-7", "pci0000:00/0000:00:14.0/usb3/3-1/3-1:1.0/i2c-7", "CH341 I2C USB bus 003 device 005\n");
    linked("i2c-0", "pci0000:00/0000:00:1f.3/i2c-0", "SMBus I801 adapter at f040\n");
    linked("i2c-12", "i2c-12", "SMBus stub driver\n");
    linked("i2c-3", "pci0000:00/0000:00:02.0/i2c-3", "i915 gmbus usb\n");  // "usb" in a name is no USB device
    // This entry is a plain folder with no name, so it is left out of the listing.
    add("i2c-4", nullptr);  // no name: skipped
    struct Expected {
        int number;
        const char* name;
        AdapterKind kind;
    } expected[] = {{0, "SMBus I801 adapter at f040", AdapterKind::chipset},
                    {3, "i915 gmbus usb", AdapterKind::other},
                    {7, "CH341 I2C USB bus 003 device 005", AdapterKind::usb},
                    {12, "SMBus stub driver", AdapterKind::other}};
    // Every named i2c-N entry is listed, in ascending number. i2c-7 is usb: its device path runs
    // below a USB device. i2c-0's name is an I801 host controller's and comes out chipset. The
    // stub and the graphics bus are other.
    const auto adapters = scan_all_adapters(root_);
    // ASSERT stops the test before the loop indexes past either array.
    ASSERT_EQ(adapters.size(), std::size(expected));
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(adapters[i].kernel_number, expected[i].number);
        EXPECT_EQ(adapters[i].name, expected[i].name);
        EXPECT_EQ(adapters[i].kind, expected[i].kind);
    }
}

TEST_F(FakeSysfsTree, MissingTreeMeansNoAdapters) {
    // A missing class folder gives empty results from both scans rather than an error.
    EXPECT_TRUE(scan_sysfs_adapters(root_ + "/absent").empty());
    EXPECT_TRUE(scan_all_adapters(root_ + "/absent").empty());
}

}  // namespace
