#include "search/legacy/legacy_prompt.h"

#include <QGuiApplication>
#include <utility>

#include "search/legacy/legacy_texts.h"

namespace evalapp::search::legacy {

namespace {

PromptHandler& handler() {
    static PromptHandler h;
    return h;
}

// Qt breaks lines at line feeds only; the texts break them at carriage returns.
QString displayed(const QString& text) {
    QString lines = text;
    return lines.replace(QChar(u'\r'), QChar(u'\n'));
}

QMessageBox::StandardButton show_message_box(QWidget* parent, const PromptRequest& request) {
    QMessageBox box(request.icon, request.title, displayed(request.text), request.buttons, parent);
    // The search shows the hourglass; the question needs the ordinary pointer.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const int pressed = box.exec();
    QGuiApplication::restoreOverrideCursor();
    return QMessageBox::StandardButton(pressed);
}

}  // namespace

void set_prompt_handler(PromptHandler h) { handler() = std::move(h); }

QMessageBox::StandardButton prompt(QWidget* parent, const PromptRequest& request) {
    if (handler()) return handler()(parent, request);
    return show_message_box(parent, request);
}

QMessageBox::StandardButton ask_use_device(QWidget* parent, uint8_t address) {
    return prompt(parent, {QMessageBox::NoIcon, kNoticeTitle, use_device_question(address),
                           QMessageBox::Yes | QMessageBox::No});
}

}  // namespace evalapp::search::legacy
