#pragma once
// One chip opened from Python: the link set up by the command-line tool's own code, then every
// access through the program's chip object, register map and register helpers.

#include <pybind11/pybind11.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chip/chip.h"
#include "cli/connection.h"

namespace tmxpy {

class ChipSession {
public:
    // The link options as the tool takes them ("--port" -> "0x378", "--smbus" -> ""); none:
    // the TMX7410_* variables, else the first chip the search finds.
    explicit ChipSession(const std::map<std::string, std::string, std::less<>>& options);

    // A register by name or address, as the tool names them; `celsius`: a temperature in degrees.
    int read(const std::string& name, bool celsius);
    // Writes and reads back; Mismatch when the chip holds another value.
    void write(const std::string& name, const pybind11::int_& value, bool celsius);
    // Both measured temperatures, internal first, in degrees.
    std::pair<int, int> temperatures();
    // Internal and external in degrees, fan drive, interrupt status: one watch row.
    pybind11::tuple monitor();
    // The options that name this very chip to the tool ("--port", "0x378", "--normal", ...).
    std::vector<std::string> link_words();
    std::string description();
    void close() { chip_.reset(); }
    bool closed() const { return !chip_; }

private:
    evalapp::chip::Chip& chip();
    std::unique_ptr<evalapp::chip::Chip> chip_;
};

// What the device search finds, as the tool's detect lists it: (one dict per chip, the places
// searched, why each medium found nothing).
pybind11::tuple detect(bool parallel, bool smbus, bool i2c);

// Runs one command line of the tool in this process; gives (exit code, out, err).
pybind11::tuple run_tool(const std::vector<std::string>& words);

}  // namespace tmxpy
