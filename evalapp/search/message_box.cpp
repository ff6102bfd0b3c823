/*
 * Shows an OK box that deletes itself on close and blocks every window, and returns before the
 * user answers.
 */
#include "search/message_box.h"

namespace evalapp::search {

void show_message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

}  // namespace evalapp::search
