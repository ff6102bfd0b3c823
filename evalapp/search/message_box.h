#pragma once
// The wizard's messages: modal to the whole program, but the handler that shows one goes on
// at once, as nothing it does afterwards waits for the answer.

#include <QMessageBox>

namespace evalapp::search {

void show_message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);

}  // namespace evalapp::search
