// The GUI tests' main: the Qt application exists before any test makes a widget.

#include <gtest/gtest.h>

#include "ui/application.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The program's own application object, so a failure that reaches the event loop takes
    // the fatal-error path the tests observe.
    evalapp::ui::Application app(argc, argv);
    evalapp::ui::install_message_pump();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
