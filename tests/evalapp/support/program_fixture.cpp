/*
 * Runs the program's tests against a virtual machine through the real library. SetUpTestSuite
 * points VELA_COM_REGISTRY at a freshly emptied scratch registry and registers the two component
 * libraries with the regsvr tool beside the test binary. SetUp builds the default machine and
 * sends fatal errors, link failures and unsaved-history questions into the fixture's lists.
 * TearDown unhooks those handlers, drops the library, sets the hover label back to 1 and ends the
 * OS version substitution. machine() swaps in a new world and a new library, so chip objects made
 * before it do not share the new library.
 */
#include "program_fixture.h"

#include <sys/wait.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>

#include "chip/link_error.h"
#include "ui/application.h"
#include "ui/highlight_label.h"
#include "vela/kernel/version.h"
#include "virtual_machine.h"

namespace evalapp::test {

namespace {

// Resolves the running test binary through /proc/self/exe, so this works only on Linux; regsvr and
// the libraries are looked up in its folder.
std::string binary_folder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

void regsvr(const std::string& library) {
    const std::string command = binary_folder() + "/regsvr " + binary_folder() + "/" + library + " >/dev/null";
    // std::system returns a wait status, so the check fails on a signal as well as on a non-zero
    // exit, and it prints the command.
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
    // Set with overwrite before regsvr runs, since the child shell inherits this environment.
    setenv("VELA_COM_REGISTRY", registry.c_str(), 1);
    regsvr("libVelaComPort01.so");
    regsvr("libOsInfo.so");
}

void ProgramTest::SetUp() {
    machine();
    ui::set_fatal_error_handler([this](const QString& text) { fatal_errors << text; });
    ui::set_link_failure_handler([this](const QString& text) { link_failures << text; });
    ui::set_unsaved_question([this](QWidget*, const QString& text) {
        unsaved_questions << text;
        return unsaved_answer;
    });
}

void ProgramTest::TearDown() {
    ui::set_fatal_error_handler(nullptr);
    ui::set_link_failure_handler(nullptr);
    ui::set_unsaved_question(nullptr);
    library_ = chip::Library();
    ui::hover_label() = 1;
    vela::kernel::substitute_version(nullptr);
}

sim::World& ProgramTest::machine(std::string_view topology, std::string_view os) {
    world_ = &vela::test::use_virtual_machine(topology);
    world_->clock().set_manual(0.0);
    pretend_os(os);
    library_ = chip::Library();  // the root object goes, and with it the ports it held
    return *world_;
}

std::unique_ptr<chip::Chip> ProgramTest::board_chip_on_parallel_port() {
    const auto engine = library_.engine();
    chip::check(engine->put_DataInverted(VARIANT_FALSE), "DataInverted");
    chip::check(engine->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");
    return std::make_unique<chip::Chip>(library_, chip::Link{.medium = chip::Medium::printer_port,
                                                             .port_address = 0x378,
                                                             .device_address = 0x5C,
                                                             .data_inverted = false});
}

std::unique_ptr<chip::Chip> ProgramTest::host_chip_on_smbus() {
    return std::make_unique<chip::Chip>(library_,
                                        chip::Link{.medium = chip::Medium::host_smbus, .device_address = 0x2E});
}

sim::Tmx7410& ProgramTest::board_chip() { return *world_->port(0).board()->chip(); }
sim::Tmx7410& ProgramTest::host_chip() { return *world_->host_bus()->chip(); }

// Each processEvents call is capped at 5 ms, so the wait can overrun `ms` by about that much; zero
// or a negative value returns at once.
void process_events_for(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace evalapp::test
