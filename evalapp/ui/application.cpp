#include "ui/application.h"

#include <QMessageBox>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "chip/link_error.h"
#include "vela/kernel/pump.h"

namespace evalapp::ui {

namespace {
FatalErrorHandler& handler() {
    static FatalErrorHandler h;
    return h;
}
}  // namespace

void set_fatal_error_handler(FatalErrorHandler h) { handler() = std::move(h); }

namespace {
LinkFailureHandler& link_handler() {
    static LinkFailureHandler h;
    return h;
}
}  // namespace

void set_link_failure_handler(LinkFailureHandler h) { link_handler() = std::move(h); }

void link_failure(const QString& text) {
    if (link_handler()) return link_handler()(text);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("TMX7410 Evaluation Software"),
                    text + QStringLiteral("\n\nCheck the board, its cable and its power, then try again; "
                                          "the program goes on."),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void fatal_error(const QString& text) {
    if (handler()) return handler()(text);
    QMessageBox::critical(nullptr, QStringLiteral("TMX7410 Evaluation Software"), text);
    std::exit(1);
}

// A wait runs inside a transfer: timers may fire (those that reach the chip skip while it is
// busy), but a click or a key waits until the transfer is over instead of being refused.
void install_message_pump() {
    vela::kernel::set_message_pump(
        [](void*) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }, nullptr);
}

void install_setting_failure_exit() {
    chip::set_setting_failure_handler([](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        // Windows need the application object, and its thread; a failure met inside the box's
        // own event loop ends at once.
        static bool showing = false;
        const QCoreApplication* app = QCoreApplication::instance();
        if (!showing && qobject_cast<const QApplication*>(app) && app->thread() == QThread::currentThread()) {
            showing = true;
            QMessageBox box(QMessageBox::Critical, QStringLiteral("TMX7410 Evaluation Software"),
                            QString::fromStdString(line), QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);  // the line echoes a value from outside
            box.exec();
        }
        std::exit(2);
    });
}

// The names QSettings files the program's preferences under: ~/.config/Vela/tmx7410-eval.conf.
Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName(QStringLiteral("Vela"));
    setApplicationName(QStringLiteral("tmx7410-eval"));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const chip::LinkError& e) {
        link_failure(QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        fatal_error(QString::fromStdString(e.what()));
    }
    return false;
}

}  // namespace evalapp::ui
