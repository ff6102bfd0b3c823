/*
 * Tests the shared port state's claim bookkeeping, port selection, inventory and build-number
 * parsing. Claiming runs on NT with a granting port at 0x378 and a busy one at 0x278, and counts
 * the claims and releases each virtual port receives. Inventory starts machines with its own
 * topologies. The OsBuildNumberText and ClaimNeed tests need no machine, because they feed version
 * records or build texts straight in.
 */
#include <gtest/gtest.h>

#include "library_fixture.h"
#include "port/port_state.h"
#include "vela/com/error.h"

namespace {

using namespace vela::comlib;
using vela::test::LibraryOnVirtualMachine;

// Claiming on a system that needs claims (NT), with the service's calls counted on the port.
class Claiming : public LibraryOnVirtualMachine {
protected:
    // nt4 leaves ClaimNotNeeded false, so ClaimPort goes to the service. Port index 1 refuses
    // every claim.
    void SetUp() override { start("port 0x378 board chip; port 0x278 busy", "nt4"); }
    uint64_t claims(std::size_t p) { return port(p).stats().claims; }
    uint64_t releases(std::size_t p) { return port(p).stats().releases; }
};

TEST_F(Claiming, GrantedClaimIsReleasedOnce) {
    ASSERT_FALSE(port_state().ClaimNotNeeded);
    EXPECT_TRUE(ClaimPort());
    EXPECT_TRUE(port_state().PortClaimed);
    ReleasePort();
    EXPECT_FALSE(port_state().PortClaimed);
    EXPECT_EQ(claims(0), 1u);
    EXPECT_EQ(releases(0), 1u);
}

// With PortCount 0, ClaimPort refuses and clears a stale PortClaimed mark, and neither it nor
// ReleasePort calls the service.
TEST_F(Claiming, NoPortDetectedNeverReachesTheService) {
    port_state().PortCount = 0;
    port_state().PortClaimed = true;
    EXPECT_FALSE(ClaimPort());
    EXPECT_FALSE(port_state().PortClaimed);
    ReleasePort();
    EXPECT_EQ(claims(0) + releases(0), 0u);
}

TEST_F(Claiming, ClaimNotNeededMarksWithoutTheService) {
    port_state().ClaimNotNeeded = true;
    EXPECT_TRUE(ClaimPort());
    EXPECT_TRUE(port_state().PortClaimed);
    ReleasePort();
    EXPECT_FALSE(port_state().PortClaimed);
    EXPECT_EQ(claims(0) + releases(0), 0u);
}

// A refusal still sets PortClaimed, so the ReleasePort that follows does reach the service once.
TEST_F(Claiming, RefusedClaimStaysMarkedUntilReleased) {
    port_state().PortAddressIndex = 1;  // the busy port
    EXPECT_FALSE(ClaimPort());
    EXPECT_TRUE(port_state().PortClaimed);
    ReleasePort();
    EXPECT_FALSE(port_state().PortClaimed);
    EXPECT_EQ(claims(1), 1u);
    EXPECT_EQ(releases(1), 1u);
}

// Claiming while already claimed first releases the old claim, which gives two claims with one
// release between them.
TEST_F(Claiming, SecondClaimReleasesTheFirst) {
    EXPECT_TRUE(ClaimPort());
    EXPECT_TRUE(ClaimPort());
    EXPECT_EQ(claims(0), 2u);
    EXPECT_EQ(releases(0), 1u);
}

// The port number asked for is the index plus one, so index 5 asks for port 6, which doesn't
// exist. Neither real port is touched.
TEST_F(Claiming, IndexBeyondThePortsAsksForThatNumber) {
    port_state().PortAddressIndex = 5;
    EXPECT_FALSE(ClaimPort());  // port number 6 does not exist: refused
    EXPECT_EQ(claims(0) + claims(1), 0u);
}

TEST_F(Claiming, InventoryOfTwoPorts) {
    EXPECT_EQ(port_state().PortCount, 2);
    EXPECT_EQ(port_state().PortAddress, 0x378);
    EXPECT_EQ(port_state().PortAddresses, (std::vector<int16_t>{0x378, 0x278}));
    EXPECT_EQ(port_state().PortAddressIndex, 0);
    EXPECT_EQ(claims(0) + claims(1), 0u);  // taking the inventory claims nothing
}

// An unknown address keeps the current selection. With no ports, selecting changes no address but
// still drops the claim mark.
TEST_F(Claiming, SelectByAddress) {
    SelectPortByAddress(0x278);
    EXPECT_EQ(port_state().PortAddressIndex, 1);
    EXPECT_EQ(port_state().PortAddress, 0x278);
    SelectPortByAddress(0x3BC);  // no such port: nothing changes
    EXPECT_EQ(port_state().PortAddressIndex, 1);
    EXPECT_EQ(port_state().PortAddress, 0x278);
    port_state().PortCount = 0;
    port_state().PortClaimed = true;
    SelectPortByAddress(0x378);
    EXPECT_EQ(port_state().PortAddress, 0x278);
    EXPECT_FALSE(port_state().PortClaimed);
}

// Platform 1 keeps the low 12 bits of the build: 0x040003B6 & 0xFFF = 0x3B6 = 950. Platform 2
// keeps the whole number, and platforms 3 and 10 give the unrecognised text.
TEST(OsBuildNumberText, ByPlatform) {
    struct Case {
        uint32_t platform, build;
        const char* text;
    } cases[] = {
        {1, 0x040003B6, "950"},  // 9x: the low 12 bits
        {1, 0x045A0BB8, "3000"},
        {2, 2195, "2195"},       // NT: the whole number
        {2, 0x00010000, "65536"},
        {3, 5, "Unrecognised Build Number (5)"},
        {10, 77, "Unrecognised Build Number (77)"},
        {11, 9, "Unrecognised Build Number (77)"},  // unknown platform: the last text stays
        {0, 9, "Unrecognised Build Number (77)"},
    };
    // The cases run in order on one shared port state, so the last two rows see the text the {10,
    // 77} row left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OSVERSIONINFOA record{};
        record.dwPlatformId = c.platform;
        record.dwBuildNumber = c.build;
        vela::kernel::substitute_version(&record);
        EXPECT_EQ(OsBuildNumberText(), c.text);
        EXPECT_EQ(port_state().OsBuildText, c.text);
    }
    vela::kernel::substitute_version(nullptr);
}

// The listed builds from 950 to 3000 need no claim, while the empty text, 0, 1381, 2195, 2600 and
// -950 do. Text that isn't a plain number is a type mismatch, and 40000 or a 20-digit number
// overflows.
TEST(ClaimNeed, ByBuildText) {
    for (const char* build : {"950", "1111", "1998", "2222", "3000"}) EXPECT_TRUE(build_needs_no_claim(build)) << build;
    for (const char* build : {"", "0", "1381", "2195", "2600", "-950"}) EXPECT_FALSE(build_needs_no_claim(build)) << build;
    struct Bad {
        const char* text;
        HRESULT code;
    } bad[] = {{"Unrecognised Build Number (5)", CTL_E_TYPEMISMATCH},
               {"95 0", CTL_E_TYPEMISMATCH},
               {"40000", CTL_E_OVERFLOW},
               {"99999999999999999999", CTL_E_OVERFLOW}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        try {
            build_needs_no_claim(b.text);
            FAIL() << "accepted";
        } catch (const vela::com::Error& e) {
            EXPECT_EQ(e.code(), b.code);
        }
    }
}

class Inventory : public LibraryOnVirtualMachine {};

TEST_F(Inventory, NoPortsLeavesTheSelectionAlone) {
    start("");
    EXPECT_EQ(port_state().PortCount, 0);
    EXPECT_EQ(port_state().PortAddress, 0);
    EXPECT_TRUE(port_state().PortAddresses.empty());
    EXPECT_FALSE(ClaimPort());
}

// PCI and PCIe cards sit at 0x8000 and above; the 16-bit surface holds their two's complement.
TEST_F(Inventory, HighBasesAreKeptAsTheirTwosComplement) {
    // Bases of 0x8000 and above don't fit int16_t, so they are stored wrapped: 0xE800 - 0x10000 =
    // -0x1800 and 0xFFFD gives -3. Selecting by the wrapped value finds index 2.
    start("port 0xE800; port 0x378; port 0xFFFD");
    EXPECT_EQ(port_state().PortAddress, -0x1800);
    EXPECT_EQ(port_state().PortAddresses, (std::vector<int16_t>{-0x1800, 0x378, -0x3}));
    SelectPortByAddress(-0x3);
    EXPECT_EQ(port_state().PortAddressIndex, 2);
}

// Each start rebuilds the machine with the named OS, and the inventory then reflects that system.
TEST_F(Inventory, ClaimNeedFollowsTheSystem) {
    for (const char* os : {"95", "95osr2", "98", "98se", "me"}) {
        start(sim::kDefaultTopology, os);
        EXPECT_TRUE(port_state().ClaimNotNeeded) << os;
    }
    for (const char* os : {"nt4", "2000", "xp"}) {
        start(sim::kDefaultTopology, os);
        EXPECT_FALSE(port_state().ClaimNotNeeded) << os;
    }
}

}  // namespace
