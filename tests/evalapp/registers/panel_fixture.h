#pragma once
// The register panel on its own window, talking to the virtual board's TMX7410 through the
// real library as a finished device search leaves the program: parallel port 0x378,
// device 0x5C, a non-inverted board.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "program_fixture.h"
#include "registers/read_write_tab.h"
#include "ui/highlight_label.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace evalapp::test {

// One write transaction seen on the board's lines.
struct RegisterWrite {
    uint8_t reg;
    uint8_t value;
    bool operator==(const RegisterWrite&) const = default;
};
std::ostream& operator<<(std::ostream& out, const RegisterWrite& write);

class PanelTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    template <class Widget>
    Widget& control(const QString& name) {
        auto* widget = tab->findChild<Widget*>(name);
        if (!widget) ADD_FAILURE() << "no control " << name.toStdString();
        return *widget;
    }
    ui::HighlightLabel& label(int index);
    QLabel& text_of(const QString& name) { return control<QLabel>(name); }

    // As the user does it: the pointer moves onto the label, then clicks it.
    void click_label(int index);
    // The pointer arrives at the point (default: the centre), wherever it was.
    void move_pointer_onto(QWidget& widget, QPoint at = {});
    void click_digit(int bit);
    // Replaces the box's text by typing, as the user would.
    void type_into(QLineEdit& box, const QString& text);

    QString digits();                     // bit7 .. bit0 as shown
    static QString bits_of(uint8_t value);  // "00100001"
    QColor button_colour(const QString& name);
    bool custom_pointer();

    // The write transactions `act` puts on the board's lines.
    std::vector<RegisterWrite> writes_during(const std::function<void()>& act);

    std::unique_ptr<chip::Chip> chip_object;
    std::unique_ptr<registers::ReadWriteTab> tab;
};

}  // namespace evalapp::test
