#include "visual/channel_labels.h"

namespace evalapp::visual {

using ui::Highlight;

namespace {

// The clicked label's next state, once the other one is reset. A user's click always finds
// it hovered, so it ends yellow.
Highlight after_click(Highlight h) {
    switch (h) {
        case Highlight::selected:
        case Highlight::normal:
        case Highlight::selected_hover: return Highlight::hover;
        case Highlight::hover: return Highlight::selected_hover;
    }
    return h;
}

int other(int channel) { return 1 - channel; }

}  // namespace

void ChannelLabels::click(int channel) {
    if (state(channel) == Highlight::selected_hover)
        set(channel, Highlight::hover);
    else
        set(other(channel), Highlight::normal);
    set(channel, after_click(state(channel)));
}

void ChannelLabels::pointer_entered(int channel, uint8_t& active) {
    if (active != channel) {
        pointer_left(active);
        active = uint8_t(channel);
    }
    set(active, ui::with_hover(state(active)));
}

void ChannelLabels::pointer_left(int index) {
    if (is_channel(index)) set(index, ui::without_hover(state(index)));
}

void ChannelLabels::show_selected(int channel) {
    set(channel, Highlight::selected);
    set(other(channel), Highlight::normal);
}

}  // namespace evalapp::visual
