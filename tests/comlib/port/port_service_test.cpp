#include <gtest/gtest.h>

#include "com/printer_port.h"
#include "library_fixture.h"
#include "port/port_service.h"
#include "port/port_state.h"
#include "vela/com/error_info.h"
#include "vela/com/object.h"
#include "vela/com/error.h"

namespace {

using namespace vela::comlib;
using vela::test::LibraryOnVirtualMachine;

class ServiceBinding : public LibraryOnVirtualMachine {
protected:
    void SetUp() override { start(); }

    // The error of a call, or a failure when it succeeded.
    template <class Call>
    vela::com::Error error_of(Call call) {
        try {
            call();
        } catch (const vela::com::Error& e) {
            return e;
        }
        ADD_FAILURE() << "the call succeeded";
        return vela::com::Error(S_OK, "");
    }
};

TEST_F(ServiceBinding, MissingFileIsNamed) {
    rebind_port_service("libparport2k-absent.so");
    const auto e = error_of([] { take_port_inventory(); });
    EXPECT_EQ(e.code(), CTL_E_FILENOTFOUND);
    EXPECT_NE(std::string(e.what()).find("libparport2k-absent.so"), std::string::npos) << e.what();
}

TEST_F(ServiceBinding, MissingEntryIsNamed) {
    rebind_port_service("libvelakernel.so");  // loads, but is no port service
    const auto e = error_of([] { port_service().InByte(0x378); });
    EXPECT_EQ(e.code(), CTL_E_DLLENTRYNOTFOUND);
    EXPECT_NE(std::string(e.what()).find("InByte"), std::string::npos) << e.what();
}

TEST_F(ServiceBinding, ClaimAndReleaseSwallowAMissingService) {
    port_state().ClaimNotNeeded = false;
    rebind_port_service("libparport2k-absent.so");
    EXPECT_FALSE(ClaimPort());  // counts as refused
    EXPECT_TRUE(port_state().PortClaimed);
    ReleasePort();
    EXPECT_FALSE(port_state().PortClaimed);
}

TEST_F(ServiceBinding, FailingCallCarriesTheServiceReason) {
    const auto e = error_of([] { port_service().OutByte(0x3BC, 1); });
    EXPECT_EQ(e.code(), CTL_E_DEVICEIOERROR);
    EXPECT_NE(std::string(e.what()).find("OutByte: no parallel port at I/O address 0x3BC"), std::string::npos)
        << e.what();
}

// No x86 port lies above 0xFFFF, but a service may say so: that port fails when it is
// selected, naming it, while creation and the other ports go on.
TEST_F(ServiceBinding, BaseBeyondTheIoSpaceFailsOnlyThatPort) {
    rebind_port_service("libparport2k_odd.so");
    const auto printer_port = vela::com::make_object<PrinterPort>();
    EXPECT_EQ(port_state().PortCount, 2);
    EXPECT_EQ(port_state().PortAddresses, (std::vector<int16_t>{0x378, 0}));
    EXPECT_EQ(printer_port->put_PortAddressIndex(1), CTL_E_OVERFLOW);
    EXPECT_EQ(vela::com::error_description(), "Overflow: parallel port 2 reports I/O address 0x12345, beyond 0xFFFF");
    EXPECT_EQ(printer_port->put_PortAddressIndex(0), S_OK);
    int16_t base = 0;
    ASSERT_EQ(printer_port->get_PortAddress(&base), S_OK);
    EXPECT_EQ(base, 0x378);
}

// A claim the service fails (the device cannot be opened) is the operation's error with the
// service's reason; only a refusal by another holder skips the access quietly.
TEST_F(ServiceBinding, FailingClaimIsTheCallersError) {
    rebind_port_service("libparport2k_odd.so");
    take_port_inventory();
    port_state().ClaimNotNeeded = false;  // as on an NT system
    const auto e = error_of([] { ClaimPort(); });
    EXPECT_EQ(e.code(), CTL_E_DEVICEIOERROR);
    EXPECT_STREQ(e.what(), "ClaimParallelPort: no permission to open /dev/parport0");
    EXPECT_FALSE(port_state().PortClaimed);
}

}  // namespace
