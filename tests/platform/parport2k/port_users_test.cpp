#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "port_users.h"
#include "virtual_machine.h"

namespace {

namespace fs = std::filesystem;
using vela::parport::describe_port_users;

// A port's /proc folder listing its registered users, and a device file to hold open.
class PortUsers : public testing::Test {
protected:
    void SetUp() override {
        base_ = vela::test::scratch_path("port-users");
        fs::remove_all(base_);
        fs::create_directories(base_ + "/parport0/devices");
        std::ofstream(base_ + "/parport0/devices/active") << "none\n";
        std::ofstream(device_ = base_ + "/parport0-device") << "";
    }
    void TearDown() override {
        if (holder_ > 0) {
            kill(holder_, SIGKILL);
            waitpid(holder_, nullptr, 0);
        }
    }
    void registered(const char* name) { fs::create_directories(base_ + "/parport0/devices/" + name); }
    // Another process with the device open: sleep, so its name is known.
    void hold_device() {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        holder_ = fork();
        if (holder_ == 0) {
            open(device_.c_str(), O_RDONLY);  // kept across exec
            close(ready[0]);
            fcntl(ready[1], F_SETFD, FD_CLOEXEC);
            execl("/bin/sleep", "sleep", "30", nullptr);
            _exit(1);
        }
        close(ready[1]);
        char byte;
        read(ready[0], &byte, 1);  // returns when exec closed the pipe
        close(ready[0]);
    }
    std::string users() { return describe_port_users(device_, base_ + "/parport0"); }

    std::string base_, device_;
    pid_t holder_ = -1;
};

TEST_F(PortUsers, DriversAreNamedWithWhatToDo) {
    EXPECT_EQ(users(), "held by another driver or program");
    registered("lp.0");
    EXPECT_EQ(users(), "held by the printer driver lp (unload it: sudo modprobe -r lp)");
    registered("pps_parport");
    EXPECT_EQ(users(),
              "held by the printer driver lp (unload it: sudo modprobe -r lp), the kernel driver pps_parport");
}

TEST_F(PortUsers, ProgramsAreNamedWithTheirPid) {
    registered("ppdev0.0");
    EXPECT_EQ(users(), "held by a program of another user");  // none of ours has it open
    hold_device();
    EXPECT_EQ(users(), "held by sleep (pid " + std::to_string(holder_) + ")");
}

}  // namespace
