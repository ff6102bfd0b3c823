// TMX7410 Eval Software: the device-search wizard starts the program.

#include <csignal>
#include <cstdio>
#include <string_view>

#include "search/init_form.h"
#include "ui/application.h"
#include "ui/termination_signals.h"

namespace {

constexpr char kHelp[] =
    "usage: tmx7410-eval [--help | --version]\n"
    "\n"
    "The TMX7410 evaluation program: its device-search wizard finds the chip on a parallel-port\n"
    "evaluation board, on the host SMBus or on an I2C adapter; its windows then read, write and\n"
    "plot the chip. It needs a display (X11 or Wayland).\n"
    "\n"
    "  --help       print this and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "VELA_DEVICES=virtual runs it on a virtual evaluation board. Every setting, the devices'\n"
    "permissions and what to do when no chip is found: /usr/share/doc/tmx7410-eval/README.md.\n"
    "tmx7410(1) reaches the chip from scripts.\n";

}  // namespace

int main(int argc, char** argv) {
    // The options for packaging and support: answered before any window system is needed, so
    // they work without a display.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("tmx7410-eval %d.%d.%d\n", EVALAPP_VERSION_MAJOR, EVALAPP_VERSION_MINOR, EVALAPP_VERSION_PATCH);
        return 0;
    }
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kHelp, stdout);
        return std::fflush(stdout) == 0 ? 0 : 3;
    }
    // A file that reaches the size limit fails its write, which the program reports, instead
    // of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    evalapp::ui::Application app(argc, argv);
    evalapp::ui::install_message_pump();
    evalapp::ui::install_setting_failure_exit();
    const evalapp::ui::TerminationSignals termination;
    evalapp::search::InitForm wizard;
    wizard.show();
    return app.exec();
}
