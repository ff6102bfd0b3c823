#pragma once
// The colour rules of the register labels: the label last clicked is selected (dark green),
// the one the pointer last entered is hovered (green), a label both at once is yellow. The
// panel shows these states on its labels; the chip access that follows a click is the panel's.

#include <array>
#include <cstdint>
#include <optional>

#include "chip/register_map.h"
#include "ui/highlight_label.h"

namespace evalapp::registers {

class LabelHighlights {
public:
    // Indices outside 1..22 read as normal and ignore changes.
    ui::Highlight state(int index) const;
    void set_state(int index, ui::Highlight h);

    // A click on a label: it becomes the selected and active label.
    void click(int index);
    // The pointer entered a label: the previously active label loses its hover look.
    void pointer_entered(int index);
    // The pointer moved off onto a frame of the tab: the label loses its hover look.
    void pointer_left(int index);

    // The first label, in index order, that shows the selection.
    std::optional<int> highlighted() const;

    int active_label() const { return active_; }      // rw_active_label
    int selected_label() const { return selected_; }  // rw_selected_label

private:
    std::array<ui::Highlight, chip::kRegisterCount + 1> states_{};  // [0] unused
    uint8_t active_ = 0;
    int16_t selected_ = 0;
};

}  // namespace evalapp::registers
