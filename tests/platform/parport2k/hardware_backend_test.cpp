#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hardware_backend.h"
#include "virtual_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace vela::parport;

// The hardware backend over a fake /proc tree and a /dev folder whose parportN are plain
// files: the records are real, and every claim fails as on a device that is not a port.
class HardwareOnFakeTree : public testing::Test {
protected:
    void SetUp() override {
        base_ = vela::test::scratch_path("hardware");
        fs::remove_all(base_);
        fs::create_directories(base_ + "/proc/parport0");
        fs::create_directories(base_ + "/proc/parport1");
        fs::create_directories(base_ + "/dev");
        std::ofstream(base_ + "/proc/parport0/base-addr") << "888\t1912\n";
        std::ofstream(base_ + "/proc/parport1/base-addr") << "632\t1656\n";
        std::ofstream(base_ + "/dev/parport0") << "";  // exists, but is no port
        backend_ = make_hardware_backend(base_ + "/proc", base_ + "/dev");
    }
    std::string base_;
    std::unique_ptr<Backend> backend_;
};

TEST_F(HardwareOnFakeTree, CountsAndDescribesThePorts) {
    EXPECT_EQ(backend_->port_count(), 2);
    ASSERT_TRUE(backend_->port_record(2));
    EXPECT_EQ(backend_->port_record(2)->base_address, 0x278);
    EXPECT_EQ(backend_->port_record(1)->extra_address, 0x778);
    EXPECT_FALSE(backend_->port_record(0));
    EXPECT_FALSE(backend_->port_record(3));
}

TEST_F(HardwareOnFakeTree, RefusedClaimsSayWhy) {
    const std::string dev = base_ + "/dev";
    struct Case {
        int32_t port;
        std::string reason;
    } cases[] = {{1, "cannot claim " + dev + "/parport0: Inappropriate ioctl for device"},  // a plain file
                 {2, "cannot open " + dev + "/parport1: no such device (load the ppdev driver: sudo modprobe ppdev)"},
                 {7, "no parallel port number 7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        try {
            backend_->claim(c.port);
            FAIL() << "claim granted";
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.what(), c.reason);
        }
    }
    backend_->release(1);  // releasing an unclaimed port is harmless
}

TEST_F(HardwareOnFakeTree, AccessesFailWithTheirReason) {
    struct Case {
        int32_t address;
        const char* reason;
    } cases[] = {{0x37C, "no parallel port at I/O address 0x37C"},
                 {-200, "no parallel port at I/O address 0xFF38"},  // a 16-bit caller's 0xFF38
                 {0x10378, "no parallel port at I/O address 0x10378"},
                 {0x378, "cannot claim " /* the plain file */},
                 {0x279, "parport1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        try {
            backend_->in_byte(io_address(c.address));
            FAIL() << "read succeeded";
        } catch (const ServiceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_THROW(backend_->out_byte(io_address(c.address), 0), ServiceError);
    }
}

}  // namespace
