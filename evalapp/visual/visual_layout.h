#pragma once
// The Visual Display tab at any size. At the size it was drawn for every control stands where
// it was placed; a larger tab gives the extra width and height to the strip chart, the extra
// height to the fan slider and the empty frame, and grows the limits gauge evenly (its width
// with its height, as far as the width of the tab allows), moving what stands right of it.

#include <QObject>
#include <QRect>
#include <vector>

class QWidget;

namespace evalapp::visual {

struct VisualControls;

class VisualLayout : public QObject {
    Q_OBJECT
public:
    // How a control takes the space a larger tab gives.
    enum Growth : unsigned {
        fixed = 0,
        beside_gauge = 1,  // moves right as the gauge widens
        taller = 2,        // its bottom follows the tab's bottom
        lower = 4,         // moves down with the tab's bottom
        wider = 8,         // its right edge follows the tab's right edge
        gauge = 16,        // grows evenly with the tab
    };

    // The controls must stand where the tab was drawn; the layout takes their places from them.
    VisualLayout(QWidget& tab, const VisualControls& controls);
    // Another control, standing at its designed place now.
    void add(QWidget& control, unsigned growth);
    // Places every control for a tab of `size`.
    void lay_out(QSize size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QWidget* control;
        QRect designed;
        unsigned growth;
    };
    QSize designed_size() const;

    std::vector<Placed> placed_;
};

}  // namespace evalapp::visual
