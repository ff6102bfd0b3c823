#pragma once
// The picture of the title page and the about box: a thermometer over a TMX7410 package,
// painted in its own 100 x 150 space and stretched to whatever size it is given.

#include <QWidget>

namespace evalapp::mainwin {

class ChipPicture : public QWidget {
    Q_OBJECT
public:
    explicit ChipPicture(bool bordered, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paint_background(QPainter& painter);
    void paint_chip(QPainter& painter);
    void paint_thermometer(QPainter& painter);

    bool bordered_ = false;
};

}  // namespace evalapp::mainwin
