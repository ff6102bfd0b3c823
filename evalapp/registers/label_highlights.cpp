#include "registers/label_highlights.h"

namespace evalapp::registers {

using ui::Highlight;

namespace {

bool is_label(int index) { return index >= 1 && index <= chip::kRegisterCount; }

// The clicked label's next state, once the others are reset. A user's click always finds it
// hovered and so leaves it yellow; a label set green before a programmatic click ends the same.
Highlight after_click(Highlight h) {
    switch (h) {
        case Highlight::selected:
        case Highlight::normal:
        case Highlight::selected_hover: return Highlight::hover;
        case Highlight::hover: return Highlight::selected_hover;
    }
    return h;
}

}  // namespace

Highlight LabelHighlights::state(int index) const {
    return is_label(index) ? states_[std::size_t(index)] : Highlight::normal;
}

void LabelHighlights::set_state(int index, Highlight h) {
    if (is_label(index)) states_[std::size_t(index)] = h;
}

void LabelHighlights::click(int index) {
    active_ = uint8_t(index);
    selected_ = int16_t(index);
    if (state(index) == Highlight::selected_hover) {
        set_state(index, Highlight::hover);
    } else {
        for (int other = 1; other <= chip::kRegisterCount; ++other)
            if (other != index) set_state(other, Highlight::normal);
    }
    set_state(index, after_click(state(index)));
}

void LabelHighlights::pointer_entered(int index) {
    if (active_ != index) {
        pointer_left(active_);
        active_ = uint8_t(index);
    }
    set_state(active_, ui::with_hover(state(active_)));
}

void LabelHighlights::pointer_left(int index) { set_state(index, ui::without_hover(state(index))); }

std::optional<int> LabelHighlights::highlighted() const {
    for (int index = 1; index <= chip::kRegisterCount; ++index) {
        const Highlight h = state(index);
        if (h == Highlight::selected || h == Highlight::selected_hover) return index;
    }
    return std::nullopt;
}

}  // namespace evalapp::registers
