#pragma once
// The drawn lines that join each bit name to its digit. Pointer events pass through to the
// frame underneath.

#include <QPolygon>
#include <QWidget>
#include <vector>

namespace evalapp::registers {

class ConnectorLines : public QWidget {
    Q_OBJECT
public:
    explicit ConnectorLines(QWidget* parent = nullptr);
    void set_paths(std::vector<QPolygon> paths);  // polylines in this widget's coordinates

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QPolygon> paths_;
};

}  // namespace evalapp::registers
