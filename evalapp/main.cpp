// TMX7410 Eval Software: the device-search wizard starts the program.

#include <csignal>
#include <cstdio>
#include <string_view>

#include "search/init_form.h"
#include "ui/application.h"
#include "ui/termination_signals.h"

int main(int argc, char** argv) {
    // The one option, for packaging and support: answered before any window system is needed.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("tmx7410-eval %d.%d.%d\n", EVALAPP_VERSION_MAJOR, EVALAPP_VERSION_MINOR, EVALAPP_VERSION_PATCH);
        return 0;
    }
    // A file that reaches the size limit fails its write, which the program reports, instead
    // of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    evalapp::ui::Application app(argc, argv);
    evalapp::ui::install_message_pump();
    evalapp::ui::install_settings_stop_box();
    const evalapp::ui::TerminationSignals termination;
    evalapp::search::InitForm wizard;
    wizard.show();
    return app.exec();
}
