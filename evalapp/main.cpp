// TMX7410 Eval Software: the device-search wizard starts the program.

#include "search/init_form.h"
#include "ui/application.h"
#include "ui/termination_signals.h"

int main(int argc, char** argv) {
    evalapp::ui::Application app(argc, argv);
    evalapp::ui::install_message_pump();
    evalapp::ui::install_settings_stop_box();
    const evalapp::ui::TerminationSignals termination;
    evalapp::search::InitForm wizard;
    wizard.show();
    return app.exec();
}
