/*
 * Sets, clears and tests the pointer shape on the top-level window of whatever widget is passed,
 * so one call covers the whole window.
 */
#include "ui/form_pointer.h"

#include <QCursor>
#include <QWidget>

namespace evalapp::ui {

namespace {
constexpr Qt::CursorShape kCustom = Qt::PointingHandCursor;
}

void use_custom_pointer(QWidget* any) { any->window()->setCursor(QCursor(kCustom)); }
void use_default_pointer(QWidget* any) { any->window()->unsetCursor(); }
bool custom_pointer_shown(const QWidget* any) { return any->window()->cursor().shape() == kCustom; }

}  // namespace evalapp::ui
