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
#include <vector>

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
    std::optional<std::string> name;  // the chip's name, as tmx7410 sensors gives it
};

// Its calls leave Python's lock to other threads while they wait for the bus and use it: the
// chip's bus lock keeps one transaction at a time on each bus.
class ChipSession {
public:
    // None of the link given: the TMX7410_* variables, else the first chip the search finds.
    explicit ChipSession(const LinkKeywords& link);
    explicit ChipSession(std::shared_ptr<evalapp::chip::Chip> chip) : chip_(std::move(chip)) {}

    // A register by name or address, as the tool names them; `celsius`: a temperature in degrees.
    int read(const std::string& name, bool celsius);
    // Writes and reads back; Mismatch when the chip holds another value. The tool's refusals.
    void write(const std::string& name, const pybind11::int_& value, bool celsius, bool raw);
    // Both measured temperatures, internal first, in degrees.
    std::pair<int, int> temperatures();
    // Every register of the map as the dump's JSON text.
    std::string dump();
    // Writes the writable registers of a dump's JSON text back; gives (key, value) per write.
    pybind11::list load(const std::string& json);
    std::string description() const;
    // "tmx7410-i2c-7-2e", as tmx7410 sensors names the chip.
    std::string name() const;
    // Another thread's call or a watch that holds the chip goes on until it ends.
    void close() { chip_.reset(); }
    bool closed() const { return !chip_; }
    // The chip, for a call or a watch; Closed when it was closed.
    std::shared_ptr<evalapp::chip::Chip> held() const;

private:
    std::shared_ptr<evalapp::chip::Chip> chip_;
};

// Every chip the device search finds whose name matches one of `names` (every chip when none is
// given), in the search's order, each on a library of its own.
std::vector<std::unique_ptr<ChipSession>> open_chips(const std::vector<std::string>& names, std::optional<uint32_t> base);

// What the device search finds, as the tool's detect lists it: (one dict per chip, the places
// searched, why each medium found nothing).
pybind11::tuple detect(bool parallel, bool smbus, bool i2c);

}  // namespace tmxpy
