/*
 * Stores the main window's geometry under one QSettings key. It restores that geometry only when
 * the bytes apply and the frame overlaps some screen's available area.
 */
#include "mainwin/window_settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace evalapp::mainwin {

namespace {
const QString kGeometryKey = QStringLiteral("main_window/geometry");

bool on_some_screen(const QRect& frame) {
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(frame)) return true;
    return false;
}
}  // namespace

bool restore_window_geometry(QWidget& window) {
    const QByteArray geometry = QSettings().value(kGeometryKey).toByteArray();
    // When the screen check fails, the window already carries the restored geometry; only the
    // false result tells the caller to place it anew.
    if (geometry.isEmpty() || !window.restoreGeometry(geometry)) return false;
    return on_some_screen(window.frameGeometry());
}

void save_window_geometry(const QWidget& window) { QSettings().setValue(kGeometryKey, window.saveGeometry()); }

}  // namespace evalapp::mainwin
