/*
 * Builds the whole register panel on a given tab and returns every control it made in a
 * ReadWriteControls, connecting no signals itself. It creates the frames in a fixed order: the
 * value, entry and current frames, then the register groups, each filled with children positioned
 * in twips on that frame. Because Qt's default Tab order follows creation order, this construction
 * order is also the keyboard order. The continuous-reading timer is created, but it is given no
 * interval and is not started.
 */
#include "registers/read_write_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "registers/connector_lines.h"
#include "registers/map_text.h"
#include "registers/panel_frame.h"
#include "registers/pointer_label.h"
#include "ui/control_names.h"
#include "ui/highlight_label.h"
#include "ui/twips.h"

namespace evalapp::registers {

namespace {

using chip::register_map;
using chip::RegisterEntry;
using ui::twips_rect;

// Liberation Sans is metric-compatible with Arial and stands in for MS Sans Serif as well.
QFont arial(double points, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Returns the widget so that construction, placing and naming fit one expression; an empty name
// leaves the object name unset.
template <class Widget>
Widget* place(Widget* widget, const QRect& rect, const QString& name = {}) {
    widget->setGeometry(rect);
    if (!name.isEmpty()) widget->setObjectName(name);
    return widget;
}

QLabel* caption(QWidget* parent, const QString& text, const QRect& rect) {
    return place(new QLabel(text, parent), rect);
}

// columns is zero for the three frames without register labels. build_register_group divides by
// it, so only kGroupFrames entries may be passed there.
struct FrameLayout {
    const char* caption;  // also the register map's group
    int left, top, width, height;
    int columns;          // of register labels
};

// The framed panels, in twips on the tab. The first three hold the value, the entry boxes
// and the current register; the others hold the register labels of their group.
constexpr FrameLayout kValueFrame{"Read/Write", 120, 720, 4095, 2535, 0};
constexpr FrameLayout kEntryFrame{"Write", 4320, 720, 1455, 2535, 0};
constexpr FrameLayout kCurrentFrame{"", 5880, 720, 3735, 2535, 0};
// Each caption selects the register map entries whose group equals it, so changing a caption
// changes which registers its frame shows.
constexpr FrameLayout kGroupFrames[] = {
    {"Device ", 120, 3360, 2535, 615, 2},
    {"Configuration and Interrupt", 120, 4080, 2535, 1575, 1},
    {"Trip Points", 2760, 3360, 2535, 2295, 1},
    {"Limits", 5400, 3360, 1935, 2295, 1},
    {"Data In/Out", 7440, 3360, 2175, 2295, 1},
};

// c.frames fills in creation order: value, entry, current, then the groups in kGroupFrames order.
PanelFrame* make_frame(QWidget& tab, const FrameLayout& layout, ReadWriteControls& c) {
    auto* frame = place(new PanelFrame(QString::fromUtf8(layout.caption), &tab),
                        ui::tab_page_rect(layout.left, layout.top, layout.width, layout.height));
    c.frames.push_back(frame);
    return frame;
}

// Value frame, in twips on the frame: the digits in a row, the names of bits 3..0 stacked
// above on the right and those of bits 7..4 below, each joined to its digit by a bent line
// that crosses no other.
constexpr int kDigitLeft = 120, kDigitTop = 1020, kDigitWidth = 300, kDigitHeight = 450;
constexpr int kNameLeft = 2640, kNameWidth = 1335, kNameRow = 195;
constexpr int kUpperNamesTop = 240, kLowerNamesTop = kDigitTop + kDigitHeight;

int digit_position(int bit) { return 7 - bit; }  // most significant on the left

int name_top(int bit) {
    // Bits 3..0 stack downward from 240 twips with bit 3 on top, and bits 7..4 stack from 1470
    // with bit 4 on top. Bit 0 lands at 240 + 3 × 195 = 825, and bit 7 at 1470 + 3 × 195 = 2055.
    return bit <= 3 ? kUpperNamesTop + (3 - bit) * kNameRow : kLowerNamesTop + (bit - 4) * kNameRow;
}

// Each line runs vertically from the digit's top edge (bits 0..3) or bottom edge (bits 4..7) to
// its name row's middle, then across to 2 px short of the names. For bit 0, x is px(120 + 7 × 300
// + 150) = px(2370) and the line rises from px(1020) to px(922). The further right a digit, the
// nearer its name row, so no lines cross.
QPolygon line_to_name(int bit) {
    const int x = ui::px(kDigitLeft + digit_position(bit) * kDigitWidth + kDigitWidth / 2);
    const int digit_edge = ui::px(bit <= 3 ? kDigitTop : kDigitTop + kDigitHeight);
    const int y = ui::px(name_top(bit) + kNameRow / 2);
    return QPolygon({QPoint(x, digit_edge), QPoint(x, y), QPoint(ui::px(kNameLeft) - 2, y)});
}

void build_bit_digits(PanelFrame* frame, ReadWriteControls& c) {
    // The digits share one container at the digit origin, so each digit's rectangle is simply its
    // column times 300 twips.
    auto* digits = place(new QFrame(frame), twips_rect(kDigitLeft, kDigitTop, 8 * kDigitWidth, kDigitHeight));
    digits->setToolTip(QStringLiteral("Press any of these Digits to write to the TMX2150"));
    QPalette blue = digits->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    for (int bit = 7; bit >= 0; --bit) {  // Tab goes left to right, as the digits read
        auto* digit = place(new PointerLabel(QStringLiteral("0"), digits),
                            twips_rect(digit_position(bit) * kDigitWidth, 0, kDigitWidth, kDigitHeight),
                            QStringLiteral("bit%1").arg(bit));
        digit->setFont(arial(21.75, true));
        digit->setPalette(blue);
        digit->setAlignment(Qt::AlignCenter);
        digit->setToolTip(QStringLiteral("Click to change"));
        digit->make_keyboard_reachable();
        c.bit_digits[std::size_t(bit)] = digit;
    }
}

void build_bit_names(PanelFrame* frame, ReadWriteControls& c) {
    // Covering the whole frame keeps the line coordinates in frame twips. Lowering it beneath its
    // siblings lets the digits and names paint over the lines. frame->rect() is already final
    // because make_frame set the geometry.
    c.bit_lines = place(new ConnectorLines(frame), frame->rect());
    c.bit_lines->lower();
    std::vector<QPolygon> lines;
    for (int bit = 0; bit < 8; ++bit) {
        c.bit_names[std::size_t(bit)] =
            place(new QLabel(frame), twips_rect(kNameLeft, name_top(bit), kNameWidth, kNameRow),
                  ui::indexed_name("bitname", bit));
        lines.push_back(line_to_name(bit));
    }
    c.bit_lines->set_paths(std::move(lines));
}

void build_value_captions(PanelFrame* frame, ReadWriteControls& c) {
    // The values and "(Hex)" are PointerLabels so they can report clicks; "(Dec)" and "(Click
    // Digits)" are plain captions.
    c.hex_value_label = place(new PointerLabel(QStringLiteral("0"), frame), twips_rect(120, 270, 600, 255),
                              QStringLiteral("Label7"));
    c.hex_caption = place(new PointerLabel(QStringLiteral("(Hex)"), frame), twips_rect(720, 270, 600, 255),
                          QStringLiteral("hex_caption"));
    c.decimal_value_label = place(new PointerLabel(QStringLiteral("0"), frame), twips_rect(120, 525, 600, 255),
                                  QStringLiteral("Label8"));
    caption(frame, QStringLiteral("(Dec)"), twips_rect(720, 525, 600, 255));
    caption(frame, QStringLiteral("(Click Digits)"), twips_rect(120, 780, 1200, 240));
}

void build_continuous_switch(PanelFrame* frame, ReadWriteControls& c) {
    c.continuous_reading_switch =
        place(new QPushButton(frame), twips_rect(120, 2265, 420, 240), QStringLiteral("SSRibbon5"));
    // A checkable button holds its on or off state between clicks. It has no text, hence the
    // accessible name.
    c.continuous_reading_switch->setCheckable(true);
    c.continuous_reading_switch->setAccessibleName(QStringLiteral("Continuous reading"));
    c.continuous_frame = place(new PanelFrame(QString(), frame), twips_rect(600, 2250, 3375, 270),
                               QStringLiteral("continuous_frame"));
    c.continuous_reading_label = place(new QLabel(QStringLiteral("Continuous Reading is Off"), c.continuous_frame),
                                       c.continuous_frame->rect().adjusted(6, 1, -6, -1),
                                       QStringLiteral("continuous_reading_label"));
}

void build_value_frame(QWidget& tab, ReadWriteControls& c) {
    PanelFrame* frame = make_frame(tab, kValueFrame, c);
    build_value_captions(frame, c);
    build_bit_digits(frame, c);
    build_bit_names(frame, c);
    build_continuous_switch(frame, c);
}

QLineEdit* entry_box(QWidget* frame, int top, int max_length, const QString& name) {
    auto* box = place(new QLineEdit(QStringLiteral("00"), frame), twips_rect(120, top, 795, 420), name);
    // Two hex or three decimal characters hold any byte. A three-digit entry above 255 still fits
    // the box and is refused only by the entry parsing.
    box->setMaxLength(max_length);
    box->setFont(arial(11.25, true));
    return box;
}

QPushButton* update_button(QWidget* frame, int top, const QString& name) {
    auto* button = place(new QPushButton(frame), twips_rect(1005, top, 330, 420), name);
    button->setToolTip(QStringLiteral("Press to update"));
    return button;
}

void build_entry_frame(QWidget& tab, ReadWriteControls& c) {
    PanelFrame* frame = make_frame(tab, kEntryFrame, c);
    caption(frame, QStringLiteral("Hex"), twips_rect(120, 300, 795, 240));
    c.hex_entry = entry_box(frame, 540, 2, QStringLiteral("Text6"));
    c.write_hex_button = update_button(frame, 540, QStringLiteral("Command4"));
    caption(frame, QStringLiteral("Dec"), twips_rect(120, 1260, 795, 240));
    c.decimal_entry = entry_box(frame, 1500, 3, QStringLiteral("Text7"));
    c.write_decimal_button = update_button(frame, 1500, QStringLiteral("Command5"));
}

void build_current_frame(QWidget& tab, ReadWriteControls& c) {
    PanelFrame* frame = make_frame(tab, kCurrentFrame, c);
    caption(frame, QStringLiteral("Current Reg:"), twips_rect(120, 480, 1080, 255));
    c.current_reg_type_label = place(new QLabel(QStringLiteral("Configuration"), frame),
                                     twips_rect(1200, 480, 2415, 480), QStringLiteral("current_reg_type_label"));
    c.current_reg_type_label->setWordWrap(true);
    c.current_reg_type_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    caption(frame, QStringLiteral("Current Addr:"), twips_rect(120, 1200, 1080, 255));
    c.current_reg_address_label = place(new QLabel(QStringLiteral("0"), frame), twips_rect(1200, 1200, 600, 255),
                                        QStringLiteral("current_reg_address_label"));
    caption(frame, QStringLiteral("(Hex)"), twips_rect(1800, 1200, 600, 255));
}

ui::HighlightLabel* register_label(const RegisterEntry& entry, PanelFrame* frame) {
    // Hidden registers still get a label stored under their index, so every map entry has a widget
    // to look up; hidden labels take no place in the frame.
    auto* label = new ui::HighlightLabel(text_of(entry.panel_caption), frame);
    label->setObjectName(ui::indexed_name("read_writedisplaytext", entry.label_index));
    label->setFont(arial(9, true));
    label->setWordWrap(true);
    label->setToolTip(text_of(entry.tooltip));
    label->make_keyboard_reachable();
    label->setVisible(entry.visible);
    return label;
}

// The visible labels of a group fill its frame in index order, row by row.
void build_register_group(QWidget& tab, const FrameLayout& layout, ReadWriteControls& c) {
    PanelFrame* frame = make_frame(tab, layout, c);
    std::vector<ui::HighlightLabel*> shown;
    for (const RegisterEntry& entry : register_map()) {
        if (entry.group != layout.caption) continue;
        ui::HighlightLabel* label = register_label(entry, frame);
        c.register_labels[std::size_t(entry.label_index)] = label;
        if (entry.visible) shown.push_back(label);
    }
    // Rows round up: three visible labels in two columns give (3 + 2 − 1) / 2 = 2 rows.
    const int rows = (int(shown.size()) + layout.columns - 1) / layout.columns;
    // 120 twips come off each side, 240 at the top and 60 at the bottom. For example, the Device
    // frame gives columns (2535 − 240) / 2 = 1147 twips wide.
    const int width = (layout.width - 240) / layout.columns, height = (layout.height - 300) / rows;
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->setGeometry(twips_rect(120 + int(i) % layout.columns * width, 240 + int(i) / layout.columns * height,
                                         width, height));
}

}  // namespace

ReadWriteControls build_read_write_controls(QWidget& tab) {
    ReadWriteControls c;
    // Set first, so every control made below inherits 8.25 pt unless it sets its own font.
    tab.setFont(arial(8.25, false));
    build_value_frame(tab, c);
    build_entry_frame(tab, c);
    build_current_frame(tab, c);
    for (const FrameLayout& group : kGroupFrames) build_register_group(tab, group, c);
    c.continuous_reading_timer = new QTimer(&tab);
    c.continuous_reading_timer->setObjectName(QStringLiteral("Timer3"));
    // A precise timer keeps its interval to the millisecond instead of letting Qt coarsen it.
    c.continuous_reading_timer->setTimerType(Qt::PreciseTimer);
    return c;
}

}  // namespace evalapp::registers
