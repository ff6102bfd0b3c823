#include "program_fixture.h"

#include <sys/wait.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>

#include "chip/chip.h"
#include "ui/application.h"
#include "ui/highlight_label.h"
#include "vela/kernel/version.h"
#include "virtual_machine.h"

namespace evalapp::test {

namespace {

std::string binary_folder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

void regsvr(const std::string& library) {
    const std::string command = binary_folder() + "/regsvr " + binary_folder() + "/" + library + " >/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}

void pretend_os(std::string_view os) {
    vela::kernel::substitute_version(vela::kernel::os_identity_named(os));
}

}  // namespace

void ProgramTest::SetUpTestSuite() {
    const std::string registry = vela::test::scratch_path("program-registry");
    std::filesystem::remove(registry);
    setenv("VELA_COM_REGISTRY", registry.c_str(), 1);
    regsvr("libVelaComPort01.so");
    regsvr("libOsInfo.so");
}

void ProgramTest::SetUp() {
    machine();
    ui::set_fatal_error_handler([this](const QString& text) { fatal_errors << text; });
}

void ProgramTest::TearDown() {
    ui::set_fatal_error_handler(nullptr);
    link::reset_shared_state();
    ui::hover_label() = 1;
    vela::kernel::substitute_version(nullptr);
}

sim::World& ProgramTest::machine(std::string_view topology, std::string_view os) {
    world_ = &vela::test::use_virtual_machine(topology);
    world_->clock().set_manual(0.0);
    pretend_os(os);
    link::reset_shared_state();
    return *world_;
}

void ProgramTest::use_board_chip_on_parallel_port() {
    link::SharedState& s = link::shared();
    s.comms_medium = link::kParallelPort;
    s.port_address = 0x378;
    s.device_address = 0x5C;
    const auto engine = link::engine();
    link::check(engine->put_DataInverted(VARIANT_FALSE), "DataInverted");
    link::check(engine->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");
}

void ProgramTest::use_host_chip_on_smbus() {
    link::shared().comms_medium = 0;
    link::shared().device_address = 0x2E;
}

sim::Tmx7410& ProgramTest::board_chip() { return *world_->port(0).board()->chip(); }
sim::Tmx7410& ProgramTest::host_chip() { return *world_->host_bus()->chip(); }

void process_events_for(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace evalapp::test
