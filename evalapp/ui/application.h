#pragma once
// The program's application object. Most operations have no handler of their own: a failure
// that reaches the event loop ends the program after a message that names the error, except
// a failure on the way to the chip (a dropout, a cable pulled), which is shown and survived.

#include <QApplication>
#include <functional>

namespace evalapp::ui {

// It also names the program for its settings (QSettings), which remember the window, the save
// folders and the chart's preferences between runs.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the error and ends the program; tests replace it to see the message instead.
using FatalErrorHandler = std::function<void(const QString& text)>;
void set_fatal_error_handler(FatalErrorHandler handler);  // empty: the message box and exit
void fatal_error(const QString& text);

// Shows a failure of the link to the chip and goes on; tests replace it as well.
using LinkFailureHandler = std::function<void(const QString& text)>;
void set_link_failure_handler(LinkFailureHandler handler);  // empty: a warning box
void link_failure(const QString& text);

// Lets the library's waits run the program's pending events, user input excepted.
void install_message_pump();

// A platform setting the library cannot use (a malformed VELA_*, the shared board's folder
// open to others) ends the program with code 2 once its line is on stderr and in a box, so a
// program started from a desktop does not just vanish.
void install_setting_failure_exit();

}  // namespace evalapp::ui
