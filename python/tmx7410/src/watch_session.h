#pragma once
// A watch of one or several chips for tmx7410.watch() and Chip.watch(): the core's acquisition
// reads them, one worker per bus, and the generator takes the readings as rows, each with the
// index of its chip. Waiting for readings leaves Python's lock to other threads.

#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "chip/chips_watch.h"
#include "chip_session.h"

namespace tmxpy {

class WatchSession {
public:
    // Starts reading the chips (Closed for one that was closed) every `interval` seconds, or as
    // fast as each bus allows; `count` rows per chip, or until stopped.
    WatchSession(const std::vector<ChipSession*>& chips, double interval, std::optional<uint64_t> count);

    // The rows read since the last call, waiting up to `patience` seconds for one: tuples of
    // (the chip's index, milliseconds since 1970 UTC, internal_c, external_c, fan_drive,
    // interrupt_status, status), the values None where the chip did not answer.
    pybind11::list take(double patience);
    bool done() const { return watch_->done(); }
    void stop();

private:
    std::unique_ptr<evalapp::chip::ChipsWatch> watch_;
};

}  // namespace tmxpy
