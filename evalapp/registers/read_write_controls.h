#pragma once
// The controls of the Read/Write tab, with their form names, built and placed on the tab.

#include <array>
#include <vector>

#include "chip/register_map.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace evalapp::ui {
class HighlightLabel;
}

namespace evalapp::registers {

class ConnectorLines;
class PanelFrame;
class PointerLabel;

// Each control keeps its form name as its object name, given beside it where it differs.
struct ReadWriteControls {
    // By label index, [0] unused: "read_writedisplaytext(1)" and on.
    std::array<ui::HighlightLabel*, chip::kRegisterCount + 1> register_labels{};
    std::vector<PanelFrame*> frames;                   // the eight framed panels of the tab
    PanelFrame* continuous_frame = nullptr;            // holds continuous_reading_label
    QLabel* current_reg_type_label = nullptr;
    QLabel* current_reg_address_label = nullptr;
    PointerLabel* hex_value_label = nullptr;           // "Label7": the value read, hexadecimal
    PointerLabel* hex_caption = nullptr;               // "(Hex)" beside hex_value_label
    PointerLabel* decimal_value_label = nullptr;       // "Label8": the value read, decimal
    std::array<PointerLabel*, 8> bit_digits{};         // "bit0" .. "bit7", by bit
    std::array<QLabel*, 8> bit_names{};                // "bitname(0)" .. "bitname(7)"
    ConnectorLines* bit_lines = nullptr;
    QPushButton* continuous_reading_switch = nullptr;  // "SSRibbon5"
    QLabel* continuous_reading_label = nullptr;
    QLineEdit* hex_entry = nullptr;                    // "Text6"
    QLineEdit* decimal_entry = nullptr;                // "Text7"
    QPushButton* write_hex_button = nullptr;           // "Command4": writes hex_entry
    QPushButton* write_decimal_button = nullptr;       // "Command5": writes decimal_entry
    QTimer* continuous_reading_timer = nullptr;        // "Timer3"
};

ReadWriteControls build_read_write_controls(QWidget& tab);

}  // namespace evalapp::registers
