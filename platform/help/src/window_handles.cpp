// The window handles WinHelpA takes. Qt has no handle that is both 32 bits wide and unique on
// every platform plugin, so the handles are numbers given out here.
#include <QPointer>
#include <QWidget>
#include <vector>

#include "vela/help.h"

namespace vela::help {

namespace {
std::vector<QPointer<QWidget>>& windows() {
    static std::vector<QPointer<QWidget>> known;
    return known;
}
}  // namespace

uint32_t window_handle(QWidget* window) {
    if (!window) return 0;
    auto& known = windows();
    for (size_t i = 0; i < known.size(); ++i)
        if (known[i] == window) return uint32_t(i + 1);
    known.emplace_back(window);
    return uint32_t(known.size());
}

QWidget* window_of(uint32_t handle) {
    const auto& known = windows();
    if (handle == 0 || handle > known.size()) return nullptr;
    return known[handle - 1];
}

}  // namespace vela::help
