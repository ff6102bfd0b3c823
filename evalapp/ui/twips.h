#pragma once
// The layout is drawn in twips; the screen takes 15 twips per pixel (Qt scales for high DPI).

#include <QRect>

namespace evalapp::ui {

constexpr int px(int twips) { return twips / 15; }

// left, top, width, height in twips
constexpr QRect twips_rect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

}  // namespace evalapp::ui
