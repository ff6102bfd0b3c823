#pragma once
// The visual display's own state. The pointer's last label, shared with the register panel,
// is ui::hover_label().

#include <cstdint>

namespace evalapp::visual {

struct VisualState {
    uint8_t selected_channel = 0;  // 0 internal, 1 external: the channel the bargraph shows
    uint8_t vis_active_label = 1;  // the channel label the pointer last entered or clicked
    bool vis_tab_visited = false;
};

}  // namespace evalapp::visual
