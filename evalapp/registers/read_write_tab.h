#pragma once
// The Read/Write tab of the main window: the register panel. The user picks a register by its
// label, sees it in hexadecimal, decimal and as eight bit digits, writes it by typing or by
// clicking single digits, and can have it read continuously.

#include <QWidget>
#include <cstdint>
#include <memory>

#include "registers/label_highlights.h"

class QPushButton;

namespace evalapp::chip {
class Chip;
}

namespace evalapp::registers {

struct ReadWriteControls;

class ReadWriteTab : public QWidget {
    Q_OBJECT
public:
    explicit ReadWriteTab(QWidget* parent = nullptr);
    ~ReadWriteTab() override;

    // The chip this panel reads and writes; none until a wizard has chosen one.
    void set_chip(chip::Chip* chip) { chip_ = chip; }

    // Called by the main window when this tab becomes the shown tab.
    void enter_read_write_tab();
    // Called when the "Main" tab is shown: continuous reading stops.
    void stop_continuous_reading();
    // Easy Setup's first step: bit clicks follow the ordinary rules until a register is chosen.
    void clear_interrupt_status_mode() { interrupt_status_mode_ = false; }
    // Takes the hover look off the last entered label; the frames of the tab call it.
    void move_mouse_away_readwrite();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void on_register_label_clicked(int index);
    void on_register_label_key_activated(int index);
    void on_register_label_pointer_entered(int index);
    void on_bit_digit_clicked(int bit);
    void on_bit_digit_pointer_moved();
    void on_value_caption_pointer_moved();
    void on_hex_entry_changed();
    void on_decimal_entry_changed();
    void on_write_hex_clicked();
    void on_write_decimal_clicked();
    void on_continuous_reading_switch_clicked(bool pressed);
    void on_continuous_reading_timer_timeout();

private:
    void connect_controls();
    void select_register();
    chip::Chip& chip();
    void register_from_highlight();
    void read_own_register();
    void write_own_register(uint8_t value);
    void refresh_register_display();
    void show_highlights();
    bool move_focus_by_arrow(int key);
    void write_hex_entry(uint8_t value);
    void write_decimal_entry(uint8_t value);
    void read_back_written();
    void mark_entry_written();
    void reject_entry(QPushButton* pressed_button);
    bool entry_enabled() const;

    chip::Chip* chip_ = nullptr;
    std::unique_ptr<ReadWriteControls> c_;
    LabelHighlights highlights_;
    bool interrupt_status_mode_ = false;
    bool rw_tab_visited_ = false;
    uint8_t register_ = 0;          // the register the panel shows, at its read address
    uint8_t panel_read_value_ = 0;  // what the panel read there last
};

}  // namespace evalapp::registers
