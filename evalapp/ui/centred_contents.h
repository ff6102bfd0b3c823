#pragma once
// Keeps what was drawn on a page at fixed places together in the middle of a page that has
// grown past the drawing; at the drawn size (or smaller) everything stands where it was drawn.

#include <QObject>
#include <QPoint>
#include <QSize>
#include <vector>

class QWidget;

namespace evalapp::ui {

class CentredContents : public QObject {
    Q_OBJECT
public:
    // `page`'s children must stand at their drawn places now.
    explicit CentredContents(QWidget& page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre(QSize page);

    std::vector<std::pair<QWidget*, QPoint>> drawn_;  // each child and its drawn place
    QSize drawing_;                                    // from the page's corner to the drawing's far edges
};

}  // namespace evalapp::ui
