/*
 * Asks whether to export, discard or keep unsaved history, through a replaceable function-local
 * handler or, when that is empty, through a modal box with three buttons.
 */
#include "ui/unsaved_question.h"

#include <QMessageBox>
#include <QPushButton>

namespace evalapp::ui {

namespace {
UnsavedQuestion& question() {
    static UnsavedQuestion q;
    return q;
}
}  // namespace

void set_unsaved_question(UnsavedQuestion q) { question() = std::move(q); }

UnsavedAnswer ask_about_unsaved(QWidget* parent, const QString& text) {
    if (question()) return question()(parent, text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("TMX7410 Evaluation Software"), text, QMessageBox::NoButton,
                    parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* save = box.addButton(QStringLiteral("Export..."), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    // Export is the default, so Enter picks it.
    box.setDefaultButton(save);
    box.exec();
    // Anything other than the two added buttons, Cancel included, answers cancel.
    if (box.clickedButton() == save) return UnsavedAnswer::save_first;
    if (box.clickedButton() == discard) return UnsavedAnswer::discard;
    return UnsavedAnswer::cancel;
}

}  // namespace evalapp::ui
