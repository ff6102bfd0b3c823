#include "ui/application.h"

#include <QMessageBox>
#include <exception>

#include "vela/kernel/pump.h"

namespace evalapp::ui {

namespace {
FatalErrorHandler& handler() {
    static FatalErrorHandler h;
    return h;
}
}  // namespace

void set_fatal_error_handler(FatalErrorHandler h) { handler() = std::move(h); }

void fatal_error(const QString& text) {
    if (handler()) return handler()(text);
    QMessageBox::critical(nullptr, QStringLiteral("TMX7410 Evaluation Software"), text);
    std::exit(1);
}

void install_message_pump() {
    vela::kernel::set_message_pump([](void*) { QCoreApplication::processEvents(); }, nullptr);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        fatal_error(QString::fromStdString(e.what()));
    }
    return false;
}

}  // namespace evalapp::ui
