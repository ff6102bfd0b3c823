#pragma once
// The question before something would throw away history that is in no file (Easy Setup's
// reset, closing the program), asked as an editor asks before closing an unsaved document.
// Tests replace the box to answer it themselves.

#include <QString>
#include <functional>

class QWidget;

namespace evalapp::ui {

enum class UnsavedAnswer { save_first, discard, cancel };

using UnsavedQuestion = std::function<UnsavedAnswer(QWidget* parent, const QString& text)>;
void set_unsaved_question(UnsavedQuestion question);  // empty: the message box
UnsavedAnswer ask_about_unsaved(QWidget* parent, const QString& text);

}  // namespace evalapp::ui
