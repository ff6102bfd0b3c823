#pragma once
// What a watch's CSV file does not say in its rows, in a JSON file beside it (the CSV's path with
// ".json" added, as the program's recordings have theirs), so that every CSV reader still reads
// the rows as they are: the tool and its version, when the watch began, every chip it watches
// (its name, as the chip column gives it, and where it is), the interval and the columns.
//   {"program": "tmx7410", "version": "1.4.0", "written": "2024-05-01T14:00:00.125+02:00",
//    "chips": [{"name": "tmx7410-i2c-7-2e", "adapter": "i2c-7, CH341 USB-I2C, address 0x2E"}],
//    "interval_ms": 1000, "columns": ["time", "chip", "internal_c", ...]}

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "chip/chip.h"

namespace evalapp::cli {

// Written whole or not at all; throws an io Failure naming the file when it cannot be.
void write_watch_sidecar(const std::string& csv_path, const std::vector<std::shared_ptr<chip::Chip>>& chips,
                         bool chip_column, std::chrono::milliseconds interval);

}  // namespace evalapp::cli
