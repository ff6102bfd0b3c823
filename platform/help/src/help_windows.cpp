/*
 * Keeps the process's help windows in a list of QPointer entries, which become null when a window
 * is deleted on close. It also keeps the placements set for each pair of document and window name.
 * open_window reuses a visible, non-popup window for the same pair, or else creates one and places
 * it; open_popup first closes every earlier popup. Placements are given in units of 1/1024 of the
 * screen and are scaled to the available area of the owner's screen.
 */
#include "help_windows.h"

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QPointer>
#include <QScreen>

namespace vela::help {

namespace {

using Key = std::pair<QString, QString>;  // document, window name

// Function-local statics are created on first use.
QHash<Key, Placement>& placements() {
    static QHash<Key, Placement> known;
    return known;
}

QList<QPointer<HelpWindow>>& windows() {
    static QList<QPointer<HelpWindow>> open;
    return open;
}

QRect screen_area(QWidget* near) {
    QScreen* screen = near ? near->screen() : QGuiApplication::primaryScreen();
    // With no widget, the primary screen is used; with no screen at all, a fixed 1024 by 768 area.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void place(HelpWindow& window, const Placement& p, QWidget* near) {
    const QRect area = screen_area(near);
    // For example, 256 units of a 1920 pixel wide area give 256 * 1920 / 1024 = 480 pixels; the
    // 64-bit product cannot overflow for int inputs.
    auto scaled = [](int units, int span) { return int(qint64(units) * span / 1024); };
    // The position is the frame's, as WinHelp placed whole windows; the size is the inside's.
    window.resize(qMax(1, scaled(p.width, area.width())), qMax(1, scaled(p.height, area.height())));
    window.move(area.x() + scaled(p.x, area.width()), area.y() + scaled(p.y, area.height()));
    // Only adds the maximised state; a placement without it does not take it away.
    if (p.maximised) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

HelpWindow& keep(HelpWindow* window) {
    // Null entries for deleted windows are dropped each time a window is added, so the list does
    // not grow with closed windows.
    windows().removeAll(nullptr);
    windows().append(window);
    return *window;
}

}  // namespace

// Only a visible, non-popup window with the same document and name matches, and the first such
// window in the list wins.
HelpWindow* find_window(const QString& document, const QString& window_name) {
    // A closed window is only waiting to be deleted.
    for (const auto& window : windows())
        if (window && window->isVisible() && window->windowType() != Qt::Popup &&
            window->document() == document && window->window_name() == window_name)
            return window;
    return nullptr;
}

HelpWindow& open_window(const QString& document, const QString& window_name, QWidget* owner) {
    HelpWindow* window = find_window(document, window_name);
    if (!window) {
        window = &keep(new HelpWindow(HelpWindow::Kind::window, document, window_name));
        // The placement is applied only to a new window; a reused window stays wherever it is.
        place(*window, placement_of(document, window_name), owner);
    }
    // Both new and reused windows are shown, raised and activated.
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

// Every existing popup is closed, whatever its document, so at most one stays open.
HelpWindow& open_popup(const QString& document) {
    for (const auto& window : windows())
        if (window && window->windowType() == Qt::Popup) window->close();
    auto& popup = keep(new HelpWindow(HelpWindow::Kind::popup, document, QStringLiteral("popup")));
    // The popup opens 8 pixels below and to the right of the pointer.
    popup.move(QCursor::pos() + QPoint(8, 8));
    popup.show();
    return popup;
}

void set_placement(const QString& document, const QString& window_name, const Placement& placement) {
    // Replaces any earlier placement for the same pair.
    placements().insert({document, window_name}, placement);
    if (HelpWindow* window = find_window(document, window_name)) {
        // The window itself is passed as the screen reference, so it is placed on the screen it is
        // already on.
        place(*window, placement, window);
        window->show();
    }
}

Placement placement_of(const QString& document, const QString& window_name) {
    // A pair with no placement gets the default Placement.
    return placements().value({document, window_name}, Placement{});
}

QList<HelpWindow*> open_windows() {
    QList<HelpWindow*> open;
    for (const auto& window : windows())
        if (window && window->isVisible()) open.append(window);
    return open;
}

void close_all() {
    // open_windows first copies out the visible windows, popups included, so closing them does not
    // change the list this loop reads.
    for (HelpWindow* window : open_windows()) window->close();
}

}  // namespace vela::help
