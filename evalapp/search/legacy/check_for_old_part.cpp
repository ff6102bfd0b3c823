#include "search/legacy/check_for_old_part.h"

#include "link/device_link.h"
#include "registers/register_map.h"

namespace evalapp::search::legacy {

namespace {
constexpr int kRevisionFamilyMask = 0xF0;
constexpr int kFirstRevisionFamily = 0x10;
constexpr uint8_t kOldPartBit = 0x80;
}  // namespace

void check_for_old_part() {
    link::SharedState& s = link::shared();
    s.register_pointer = registers::reg::kRevision;
    link::read_register();
    if ((int(s.read_value) & kRevisionFamilyMask) != kFirstRevisionFamily) return;
    s.register_pointer = registers::reg::kLegacyControl;
    link::read_register();
    s.write_value = uint8_t(int(s.read_value)) | kOldPartBit;
    link::write_register();
}

}  // namespace evalapp::search::legacy
