/*
 * The register panel of the Read/Write tab. The slots keep a LabelHighlights state in step with
 * the register labels, and the label that becomes active picks the register through
 * entry_for_label. register_ and panel_read_value_ are the state every path shares: each read
 * stores the chip's value in panel_read_value_, and refresh_register_display copies it into the
 * hex, decimal and bit readouts. Writes come from the entry boxes or from single bit digits, and
 * each is followed by a fresh read. A timer repeats the read while continuous reading is on.
 */
#include "registers/read_write_tab.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <array>
#include <exception>

#include "chip/chip.h"
#include "chip/link_error.h"
#include "chip/register_map.h"
#include "registers/bit_rules.h"
#include "registers/entry_parsing.h"
#include "registers/map_text.h"
#include "registers/panel_frame.h"
#include "registers/pointer_label.h"
#include "registers/read_write_controls.h"
#include "ui/form_pointer.h"
#include "ui/highlight_label.h"

namespace evalapp::registers {

namespace {

using chip::Access;
using chip::entry_for_label;
using chip::kRegisterCount;
using chip::RegisterEntry;
using ui::Highlight;

// Green marks the write buttons while the entries agree with what was last written; red marks an
// edited or rejected entry.
const QColor kWritten(0, 255, 0);
const QColor kChanged(255, 0, 0);  // or rejected

// Only the Button role of a copy of the palette changes, so the button keeps its other colours.
void set_button_colour(QPushButton* button, const QColor& colour) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
}

// Upper case with no prefix or padding: 10 gives "A" and 255 gives "FF".
QString hex(unsigned value) { return QString::number(value, 16).toUpper(); }

}  // namespace

// c_ is built in the initialiser, so every control exists before the buttons are coloured or
// connected. Both buttons start green because neither entry has been edited yet.
ReadWriteTab::ReadWriteTab(QWidget* parent)
    : QWidget(parent), c_(std::make_unique<ReadWriteControls>(build_read_write_controls(*this))) {
    set_button_colour(c_->write_hex_button, kWritten);
    set_button_colour(c_->write_decimal_button, kWritten);
    setMouseTracking(true);  // the bare page takes the hover look off as the frames do
    connect_controls();
}

ReadWriteTab::~ReadWriteTab() = default;

void ReadWriteTab::connect_controls() {
    // Labels are indexed from 1 to match register_labels, whose slot [0] is unused. The index is
    // captured by value, so each lambda reports its own label.
    for (int index = 1; index <= kRegisterCount; ++index) {
        ui::HighlightLabel* label = c_->register_labels[std::size_t(index)];
        connect(label, &ui::HighlightLabel::clicked, this, [this, index] { on_register_label_clicked(index); });
        connect(label, &ui::HighlightLabel::key_activated, this,
                [this, index] { on_register_label_key_activated(index); });
        connect(label, &ui::HighlightLabel::pointer_entered, this,
                [this, index] { on_register_label_pointer_entered(index); });
    }
    // Each digit's click passes its own bit, but all pointer moves share one slot, because the
    // pointer choice does not depend on the bit.
    for (int bit = 0; bit < 8; ++bit) {
        PointerLabel* digit = c_->bit_digits[std::size_t(bit)];
        connect(digit, &PointerLabel::clicked, this, [this, bit] { on_bit_digit_clicked(bit); });
        connect(digit, &PointerLabel::pointer_moved, this, &ReadWriteTab::on_bit_digit_pointer_moved);
    }
    for (PointerLabel* caption : {c_->hex_value_label, c_->hex_caption, c_->decimal_value_label})
        connect(caption, &PointerLabel::pointer_moved, this, &ReadWriteTab::on_value_caption_pointer_moved);
    for (PanelFrame* frame : c_->frames)
        connect(frame, &PanelFrame::pointer_moved, this, &ReadWriteTab::move_mouse_away_readwrite);
    connect(c_->continuous_frame, &PanelFrame::clicked, this, &ReadWriteTab::move_mouse_away_readwrite);
    connect(c_->hex_entry, &QLineEdit::textChanged, this, &ReadWriteTab::on_hex_entry_changed);
    connect(c_->decimal_entry, &QLineEdit::textChanged, this, &ReadWriteTab::on_decimal_entry_changed);
    connect(c_->write_hex_button, &QPushButton::clicked, this, &ReadWriteTab::on_write_hex_clicked);
    connect(c_->write_decimal_button, &QPushButton::clicked, this, &ReadWriteTab::on_write_decimal_clicked);
    // Return in an entry clicks the write button, so typing and clicking share the same parse,
    // rejection and colouring.
    connect(c_->hex_entry, &QLineEdit::returnPressed, c_->write_hex_button, &QPushButton::click);
    connect(c_->decimal_entry, &QLineEdit::returnPressed, c_->write_decimal_button, &QPushButton::click);
    connect(c_->continuous_reading_switch, &QPushButton::clicked, this,
            &ReadWriteTab::on_continuous_reading_switch_clicked);
    connect(c_->continuous_reading_timer, &QTimer::timeout, this, &ReadWriteTab::on_continuous_reading_timer_timeout);
}

// --- the tab's entry points -------------------------------------------------------------

void ReadWriteTab::enter_read_write_tab() {
    // Continuous reading is switched off on every entry. setChecked does not emit clicked, so the
    // slot is called directly to stop the timer and reset its caption.
    on_continuous_reading_switch_clicked(false);
    c_->continuous_reading_switch->setChecked(false);
    // On a return visit the label selected before is selected again, which rereads its register.
    // The first visit records label 1 as the hover label and leaves it in selected_hover.
    if (rw_tab_visited_) {
        highlights_.set_state(highlights_.selected_label(), Highlight::hover);
        on_register_label_clicked(highlights_.selected_label());
    } else {
        ui::hover_label() = 1;
        highlights_.set_state(1, Highlight::hover);
        on_register_label_clicked(1);
        highlights_.set_state(1, Highlight::selected_hover);
        show_highlights();
    }
    rw_tab_visited_ = true;
}

void ReadWriteTab::stop_continuous_reading() { c_->continuous_reading_timer->stop(); }

void ReadWriteTab::move_mouse_away_readwrite() {
    // ui::hover_label names the label entered last, so only that label loses its hover look.
    ui::use_default_pointer(this);
    highlights_.pointer_left(ui::hover_label());
    show_highlights();
}

// A move that a control passes on belongs to that control; only the bare page counts.
void ReadWriteTab::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    // childAt returns null only when the point lies on the tab itself rather than on one of its
    // controls.
    if (!childAt(event->position().toPoint())) move_mouse_away_readwrite();
}

// Off the page altogether: onto the tab bar, another window or the desktop.
void ReadWriteTab::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    move_mouse_away_readwrite();
}

void ReadWriteTab::keyPressEvent(QKeyEvent* event) {
    if (move_focus_by_arrow(event->key())) return event->accept();
    QWidget::keyPressEvent(event);
}

namespace {

// The next widget of `row` in the arrow's direction that can take the focus, round the end.
template <std::size_t N, class Widget>
bool step_focus(const std::array<Widget*, N>& row, std::size_t first, QWidget* focused, int step) {
    // A false result means the focus is not in this row, so the caller tries the next row.
    const auto at = std::find(row.begin() + std::ptrdiff_t(first), row.end(), focused);
    if (at == row.end()) return false;
    const std::size_t count = N - first;
    // i is counted from first. With count 8, i 0 and step -1, (0 + 8 - 1) % 8 gives 7, so the step
    // wraps to the far end.
    std::size_t i = std::size_t(at - row.begin()) - first;
    // At most count - 1 other widgets are tried, skipping any that are hidden or disabled. If none
    // can take the focus it stays put, but true is still returned so the key is used up.
    for (std::size_t tried = 1; tried < count; ++tried) {
        i = std::size_t(int(i) + int(count) + step) % count;
        Widget* next = row[first + i];
        if (next->isVisibleTo(next->window()) && next->isEnabled()) {
            next->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return true;
}

// Any key other than an arrow gives 0, and keyPressEvent then passes it on to QWidget.
int arrow_step(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up: return -1;
        case Qt::Key_Right:
        case Qt::Key_Down: return 1;
    }
    return 0;
}

}  // namespace

// Labels go by their index; digits as they read, so Left goes to the more significant bit.
bool ReadWriteTab::move_focus_by_arrow(int key) {
    const int step = arrow_step(key);
    if (step == 0) return false;
    QWidget* focused = focusWidget();
    std::array<PointerLabel*, 8> digits_left_to_right{};
    // bit_digits is indexed by bit, but bit 7 is shown leftmost. Reversing the order makes Right
    // step from bit 7 to bit 6.
    for (std::size_t i = 0; i < 8; ++i) digits_left_to_right[i] = c_->bit_digits[7 - i];
    // first is 1 for the labels, which skips the unused slot [0].
    return step_focus(c_->register_labels, 1, focused, step) || step_focus(digits_left_to_right, 0, focused, step);
}

// --- register labels --------------------------------------------------------------------

void ReadWriteTab::on_register_label_clicked(int index) {
    highlights_.click(index);
    show_highlights();
    select_register();
}

// From the keyboard the label is not under the pointer, so it ends selected, not yellow.
void ReadWriteTab::on_register_label_key_activated(int index) {
    highlights_.click(index);
    if (highlights_.state(index) == Highlight::hover) highlights_.set_state(index, Highlight::selected);
    show_highlights();
    select_register();
}

void ReadWriteTab::on_register_label_pointer_entered(int index) {
    ui::use_custom_pointer(this);
    // Stored in the shared hover label, so move_mouse_away_readwrite later knows which label to
    // release.
    ui::hover_label() = int16_t(index);
    highlights_.pointer_entered(index);
    show_highlights();
}

void ReadWriteTab::show_highlights() {
    for (int index = 1; index <= kRegisterCount; ++index) {
        ui::HighlightLabel* label = c_->register_labels[std::size_t(index)];
        // Only labels whose state differs are set, so unchanged labels are not restyled.
        if (label->highlight() != highlights_.state(index)) label->set_highlight(highlights_.state(index));
    }
}

void ReadWriteTab::select_register() {
    // Reset first, so an active label with no entry leaves interrupt-status mode off.
    interrupt_status_mode_ = false;
    // When there is no entry, the bit names, boxes, type caption and register_ keep their old
    // values, but the old register is still reread and shown.
    if (const RegisterEntry* entry = entry_for_label(highlights_.active_label())) {
        for (std::size_t bit = 0; bit < 8; ++bit) c_->bit_names[bit]->setText(text_of((*entry->bit_names)[bit]));
        // Only read_write registers enable the boxes. entry_enabled reads hex_entry's state to
        // gate bit clicks and both writes.
        const bool writable = entry->access == Access::read_write;
        c_->hex_entry->setEnabled(writable);
        c_->decimal_entry->setEnabled(writable);
        c_->current_reg_type_label->setText(text_of(entry->current_name));
        register_ = entry->address;
        // clears_on_one decides how bit_click_value treats a clicked digit.
        interrupt_status_mode_ = chip::clears_on_one(*entry);
    }
    read_own_register();
    refresh_register_display();
}

chip::Chip& ReadWriteTab::chip() {
    return chip::chosen(chip_);
}

// The highlighted label names the register, whatever the panel showed before.
void ReadWriteTab::register_from_highlight() {
    // With no highlighted label, register_ keeps the register shown last.
    if (const std::optional<int> index = highlights_.highlighted()) register_ = entry_for_label(*index)->address;
}

void ReadWriteTab::read_own_register() { panel_read_value_ = chip().read(register_); }

// A register of the read/write pairing is written at its write address; the panel keeps
// showing its read address.
void ReadWriteTab::write_own_register(uint8_t value) {
    uint8_t address = register_;
    // The copy is mapped in place, so register_ keeps the read address for later reads and for the
    // address caption.
    chip::to_write_address(address);
    chip().write(address, value);
}

void ReadWriteTab::refresh_register_display() {
    c_->hex_value_label->setText(hex(panel_read_value_));
    c_->decimal_value_label->setText(QString::number(panel_read_value_));
    for (std::size_t bit = 0; bit < 8; ++bit)
        c_->bit_digits[bit]->setText(panel_read_value_ >> bit & 1 ? QStringLiteral("1") : QStringLiteral("0"));
    c_->current_reg_address_label->setText(hex(register_));
}

// --- bit digits and value captions ------------------------------------------------------

bool ReadWriteTab::entry_enabled() const { return c_->hex_entry->isEnabled(); }

void ReadWriteTab::on_bit_digit_clicked(int bit) {
    // Digits of a register whose boxes are disabled ignore clicks.
    if (!entry_enabled()) return;
    register_from_highlight();
    // The chip is read again before deciding, but shows_one is taken from the digit as it was
    // displayed, which may be older.
    read_own_register();
    const bool shows_one = c_->bit_digits[std::size_t(bit)]->text() == QStringLiteral("1");
    // An empty result means no write. The digit is still refreshed from a fresh read.
    if (const std::optional<uint8_t> value = bit_click_value(panel_read_value_, bit, shows_one, interrupt_status_mode_)) {
        chip().write(register_, *value);
    }
    read_own_register();
    refresh_register_display();
}

void ReadWriteTab::on_bit_digit_pointer_moved() {
    // The custom pointer appears only over digits whose clicks are acted on.
    if (entry_enabled()) ui::use_custom_pointer(this);
}

void ReadWriteTab::on_value_caption_pointer_moved() { ui::use_default_pointer(this); }

// --- entry boxes ------------------------------------------------------------------------

void ReadWriteTab::on_hex_entry_changed() { set_button_colour(c_->write_hex_button, kChanged); }

void ReadWriteTab::on_decimal_entry_changed() { set_button_colour(c_->write_decimal_button, kChanged); }

void ReadWriteTab::on_write_hex_clicked() {
    // The text is parsed before the enabled check, so unparsable text is rejected even for a
    // read-only register. A valid value with disabled boxes does nothing.
    const std::optional<uint8_t> value = hex_entry_value(c_->hex_entry->text());
    if (!value) return reject_entry(c_->write_hex_button);
    if (!entry_enabled()) return;
    try {
        write_hex_entry(*value);
    } catch (const std::exception&) {
        // A failed write is shown like bad text: both boxes reset to "00" and the pressed button
        // turns red.
        reject_entry(c_->write_hex_button);
    }
}

void ReadWriteTab::on_write_decimal_clicked() {
    const std::optional<uint8_t> value = decimal_entry_value(c_->decimal_entry->text());
    if (!value) return reject_entry(c_->write_decimal_button);
    if (!entry_enabled()) return;
    try {
        write_decimal_entry(*value);
    } catch (const std::exception&) {
        reject_entry(c_->write_decimal_button);
    }
}

// Written to the register shown; the highlight may have moved on since.
void ReadWriteTab::write_hex_entry(uint8_t value) {
    write_own_register(value);
    read_back_written();
    // Setting the other box emits its textChanged and turns its button red. mark_entry_written,
    // called right after, turns both green again, so this order matters.
    c_->decimal_entry->setText(QString::number(value));
    mark_entry_written();
}

void ReadWriteTab::write_decimal_entry(uint8_t value) {
    // Unlike the hex path, the decimal write follows the highlighted label.
    register_from_highlight();
    write_own_register(value);
    read_back_written();
    c_->hex_entry->setText(hex(value));
    mark_entry_written();
}

// What the chip holds after a write, in every readout at once: a register may keep bits of
// its own, so the value written is not necessarily the value it has.
void ReadWriteTab::read_back_written() {
    read_own_register();
    refresh_register_display();
}

void ReadWriteTab::mark_entry_written() {
    set_button_colour(c_->write_hex_button, kWritten);
    set_button_colour(c_->write_decimal_button, kWritten);
}

void ReadWriteTab::reject_entry(QPushButton* pressed_button) {
    // setText emits textChanged only when the text changes, so the other button turns red unless
    // its box already read "00". The pressed button is set red either way.
    c_->hex_entry->setText(QStringLiteral("00"));
    c_->decimal_entry->setText(QStringLiteral("00"));
    set_button_colour(pressed_button, kChanged);
}

// --- continuous reading -----------------------------------------------------------------

void ReadWriteTab::on_continuous_reading_switch_clicked(bool pressed) {
    if (pressed) {
        // With a 1 ms interval the timer ticks as often as the event loop and each read allow.
        c_->continuous_reading_timer->setInterval(1);
        c_->continuous_reading_timer->start();
        c_->continuous_reading_label->setText(QStringLiteral("Continuous Reading is On"));
    } else {
        c_->continuous_reading_timer->stop();
        c_->continuous_reading_label->setText(QStringLiteral("Continuous Reading is Off"));
    }
}

// A tick that fires from a library wait inside another access is skipped: the bus is taken.
// One the chip does not answer switches continuous reading off, so that its failure is told
// once rather than at every millisecond.
void ReadWriteTab::on_continuous_reading_timer_timeout() {
    // chip_ is checked for null before busy is asked. Each tick then follows whichever label is
    // highlighted at that moment.
    if (chip_ && chip_->busy()) return;
    register_from_highlight();
    try {
        read_own_register();
    } catch (const chip::LinkError&) {
        // The switch and timer are turned off before the rethrow, so no further tick repeats the
        // failure. The display is not refreshed with the failed read.
        c_->continuous_reading_switch->setChecked(false);
        on_continuous_reading_switch_clicked(false);
        throw;
    }
    refresh_register_display();
}

}  // namespace evalapp::registers
