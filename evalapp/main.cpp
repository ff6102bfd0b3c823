// TMX7410 Eval Software: the device-search wizard starts the program.

#include "search/init_form.h"
#include "ui/application.h"

int main(int argc, char** argv) {
    evalapp::ui::Application app(argc, argv);
    evalapp::ui::install_message_pump();
    evalapp::search::InitForm wizard;
    wizard.show();
    return app.exec();
}
