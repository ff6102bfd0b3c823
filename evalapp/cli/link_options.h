#pragma once
// Which chip a verb talks to, from its options: the core's link choice (chip/link_choice.h),
// which also reads the TMX7410_* variables, filled from the command line. Options on the
// command line win over the variables.
//
//   --port HEX [--inverted]   a board on that parallel port
//   --smbus [--base HEX]      the chip on the host SMBus
//   --bus N|/dev/i2c-N|NAME   the chip on that I2C adapter
//   --address HEX             its 7-bit address (2E)
//   --chip NAME               a chip the search finds, by its name (tmx7410-i2c-7-2e); watch and
//                             sensors take it again for each chip more, and --all for every one

#include <cstdint>
#include <optional>

#include "chip/link_choice.h"
#include "chip/wording.h"
#include "cli/arguments.h"

namespace evalapp::cli {

using chip::kChipAddress7;
using chip::LinkChoice;

// The tool's words for the core's messages: its options and verbs.
extern const chip::Wording kToolWording;

// Throws a usage Failure for a malformed or contradictory option or variable.
LinkChoice link_choice(const Arguments& arguments);

// For watch and sensors, which take several chips: --all, --chip NAME..., or the one chip
// link_choice() gives; `every_by_default`: no link at all means every chip found.
chip::ChipsChoice chips_choice(const Arguments& arguments, bool every_by_default);

// The host base address (--base or TMX7410_BASE), when given.
std::optional<int32_t> base_choice(const Arguments& arguments);

}  // namespace evalapp::cli
