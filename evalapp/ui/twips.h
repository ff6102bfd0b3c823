#pragma once
// The layout is drawn in twips; the screen takes 15 twips per pixel (Qt scales for high DPI).

#include <QRect>

namespace evalapp::ui {

constexpr int px(int twips) { return twips / 15; }

// left, top, width, height in twips
constexpr QRect twips_rect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

// The main window's pages were drawn on the tab control, header included; a page starts
// below the header, so what sits on a page moves up by it.
inline constexpr int kTabHeaderTwips = 360;

constexpr QRect tab_page_rect(int left, int top, int width, int height) {
    return twips_rect(left, top - kTabHeaderTwips, width, height);
}

}  // namespace evalapp::ui
