#pragma once
// The device search with the wizard's progress bar, repainted after every step.

class QProgressBar;

namespace evalapp::chip {
class DeviceSearch;
struct SearchMedia;
}  // namespace evalapp::chip

namespace evalapp::search {

void run_search(chip::DeviceSearch& search, const chip::SearchMedia& media, QProgressBar& progress);

}  // namespace evalapp::search
