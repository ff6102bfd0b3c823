#pragma once
// One chip opened from Python, on the core every interface shares: the link chosen and set up,
// the register map and its refusals, the dump format and the watch row, each failure raised as
// its tmx7410 exception, worded in Python's terms.

#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "chip/chip.h"
#include "chip/wording.h"

namespace tmxpy {

// Python's words for the core's messages: keywords and calls, never the tool's options.
extern const evalapp::chip::Wording kPythonWording;

struct LinkKeywords {
    std::optional<uint32_t> port;
    std::optional<bool> inverted;
    bool smbus = false;
    std::optional<uint32_t> base;
    std::optional<std::string> bus;
    std::optional<uint32_t> address;
};

class ChipSession {
public:
    // None of the link given: the TMX7410_* variables, else the first chip the search finds.
    explicit ChipSession(const LinkKeywords& link);

    // A register by name or address, as the tool names them; `celsius`: a temperature in degrees.
    int read(const std::string& name, bool celsius);
    // Writes and reads back; Mismatch when the chip holds another value. The tool's refusals.
    void write(const std::string& name, const pybind11::int_& value, bool celsius, bool raw);
    // Both measured temperatures, internal first, in degrees.
    std::pair<int, int> temperatures();
    // One watch row: (milliseconds since 1970 UTC, internal_c, external_c, fan_drive,
    // interrupt_status, status), the values None when the chip did not answer.
    pybind11::tuple watch_row();
    // Every register of the map as the dump's JSON text.
    std::string dump();
    // Writes the writable registers of a dump's JSON text back; gives (key, value) per write.
    pybind11::list load(const std::string& json);
    std::string description() const;
    void close() { chip_.reset(); }
    bool closed() const { return !chip_; }

private:
    evalapp::chip::Chip& chip() const;
    std::unique_ptr<evalapp::chip::Chip> chip_;
};

// What the device search finds, as the tool's detect lists it: (one dict per chip, the places
// searched, why each medium found nothing).
pybind11::tuple detect(bool parallel, bool smbus, bool i2c);

}  // namespace tmxpy
