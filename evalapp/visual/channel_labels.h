#pragma once
// The colour rules of the two channel labels, "Internal" and "External ": the channel last
// clicked is selected (dark green), the label the pointer last entered is hovered (green), a
// label both at once is yellow. The tab runs the chip access that follows a click.

#include <array>
#include <cstdint>

#include "ui/highlight_label.h"
#include "visual/channels.h"

namespace evalapp::visual {

class ChannelLabels {
public:
    explicit ChannelLabels(const std::array<ui::HighlightLabel*, kChannelCount>& labels) : labels_(labels) {}

    static bool is_channel(int index) { return index >= 0 && index < kChannelCount; }
    ui::HighlightLabel& label(int channel) const { return *labels_.at(std::size_t(channel)); }
    ui::Highlight state(int channel) const { return label(channel).highlight(); }

    // The colours of a click on `channel`.
    void click(int channel);
    // The pointer entered `channel`; `active` is the label it entered or clicked last.
    void pointer_entered(int channel, uint8_t& active);
    // The pointer left for a surface beside the labels. `index` is the shared hover_label,
    // which may name a register label of the other panel: then there is nothing to do here.
    void pointer_left(int index);
    // `channel` selected, the other one normal.
    void show_selected(int channel);

private:
    void set(int channel, ui::Highlight h) { label(channel).set_highlight(h); }

    std::array<ui::HighlightLabel*, kChannelCount> labels_;
};

}  // namespace evalapp::visual
