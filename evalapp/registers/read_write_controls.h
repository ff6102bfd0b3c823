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

struct ReadWriteControls {
    std::array<ui::HighlightLabel*, chip::kRegisterCount + 1> read_writedisplaytext{};  // [0] unused
    std::vector<PanelFrame*> frames;           // the eight framed panels of the tab
    PanelFrame* continuous_frame = nullptr;    // holds continuous_reading_label
    QLabel* current_reg_type_label = nullptr;
    QLabel* current_reg_address_label = nullptr;
    PointerLabel* Label7 = nullptr;            // value read, hexadecimal
    PointerLabel* hex_caption = nullptr;       // "(Hex)" beside Label7
    PointerLabel* Label8 = nullptr;            // value read, decimal
    std::array<PointerLabel*, 8> bit{};        // bit0 .. bit7
    std::array<QLabel*, 8> bitname{};
    ConnectorLines* bit_lines = nullptr;
    QPushButton* SSRibbon5 = nullptr;          // continuous-reading switch
    QLabel* continuous_reading_label = nullptr;
    QLineEdit* Text6 = nullptr;                // hexadecimal entry
    QLineEdit* Text7 = nullptr;                // decimal entry
    QPushButton* Command4 = nullptr;           // writes Text6
    QPushButton* Command5 = nullptr;           // writes Text7
    QTimer* Timer3 = nullptr;                  // continuous reading
};

ReadWriteControls build_read_write_controls(QWidget& tab);

}  // namespace evalapp::registers
