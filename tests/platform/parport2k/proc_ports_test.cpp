/*
 * Checks the reading of a /proc/sys/dev/parport-style tree. The fixture writes a fresh directory
 * for each test, named after the test. scan_proc_ports keeps only the parportN folders that have a
 * usable base-addr and returns them by kernel number. parse_base_addr reads a base address and an
 * optional extra address. locate_register maps an I/O address to a port index and a register
 * offset.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "proc_ports.h"
#include "virtual_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace vela::parport;

// A stand-in for /proc/sys/dev/parport, written fresh per test.
class FakeProcTree : public testing::Test {
protected:
    void SetUp() override {
        root_ = vela::test::scratch_path(testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void add(const std::string& dir, const std::string& base_addr) {
        fs::create_directories(root_ + "/" + dir);
        // An empty base_addr leaves the folder without a base-addr file, and the scan must skip
        // such a folder.
        if (!base_addr.empty()) std::ofstream(root_ + "/" + dir + "/base-addr") << base_addr;
    }
    std::string root_;
};

TEST_F(FakeProcTree, PortsComeInKernelOrderWithBothAddresses) {
    add("parport10", "632\t1656\n");
    add("parport1", "632\t1656\n");
    add("parport0", "888\t1912\n");
    add("default", "");
    add("parportx", "888\n");
    add("parport2", "");  // no I/O base: not a port we can drive
    const auto ports = scan_proc_ports(root_);
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].kernel_number, 0);
    EXPECT_EQ(ports[0].base_address, 0x378);
    EXPECT_EQ(ports[0].extra_address, 0x778);
    EXPECT_EQ(ports[1].kernel_number, 1);
    // parport10 was created first yet comes last, after parports 0 and 1.
    EXPECT_EQ(ports[2].kernel_number, 10);
}

TEST_F(FakeProcTree, MissingTreeMeansNoPorts) { EXPECT_TRUE(scan_proc_ports(root_ + "/absent").empty()); }

TEST(BaseAddrText, ParsesBaseFirst) {
    struct Case {
        const char* text;
        int32_t base, extra;
    } good[] = {{"888\t1912\n", 888, 1912}, {"956\n", 956, 0}, {"  632   -1", 632, 0}};
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        const ProcPort p = parse_base_addr(c.text);
        EXPECT_EQ(p.base_address, c.base);
        EXPECT_EQ(p.extra_address, c.extra);
    }
    // Each text must throw invalid_argument rather than yield a port: empty, non-numeric,
    // negative, and 70000, which is beyond 0xFFFF.
    for (const char* bad : {"", "x378", "-5", "70000"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parse_base_addr(bad), std::invalid_argument);
    }
}

TEST(RegisterLocation, AddressesMapToPortAndOffset) {
    // Port 2 at 0x379 overlaps port 0. Address 0x379 still resolves to port 0 at offset 1, but
    // 0x37B lies past port 0's three registers and falls to port 2 at offset 2, so the first port
    // whose range holds the address wins.
    const std::vector<ProcPort> ports{{0, 0x378, 0}, {1, 0x278, 0}, {2, 0x379, 0}};
    struct Case {
        int32_t address;
        bool found;
        std::size_t port;
        unsigned offset;
    } cases[] = {{0x378, true, 0, 0}, {0x379, true, 0, 1}, {0x37A, true, 0, 2}, {0x27A, true, 1, 2},
                 {0x37B, true, 2, 2}, {0x37C, false, 0, 0}, {0x377, false, 0, 0}, {-1, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const auto where = locate_register(ports, c.address);
        ASSERT_EQ(where.has_value(), c.found);
        if (!where) continue;
        EXPECT_EQ(where->port_index, c.port);
        EXPECT_EQ(where->offset, c.offset);
    }
}

}  // namespace
