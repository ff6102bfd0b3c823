#pragma once
// One connection to a TMX7410: the library, the medium, the port and the chip's address, and
// the two operations through which the program reaches its registers. The device search
// makes one for the chip the user chose; the main window and the command-line tool each own
// theirs.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "chip/adapters.h"
#include "chip/library.h"

namespace evalapp::chip {

enum class Medium { printer_port, host_smbus, i2c_adapter };

struct Link {
    Medium medium = Medium::host_smbus;
    int32_t port_address = 0;    // printer port: its base, as the engine reports it
    uint8_t device_address = 0;  // the form the medium takes: 8-bit write address on the
                                 // printer port (0x5C), 7-bit on the host SMBus and an adapter (0x2E)
    std::optional<bool> data_inverted = std::nullopt;  // printer port: the board's polarity, when known
    Adapter adapter = {};  // i2c_adapter: which one

    bool on_printer_port() const { return medium == Medium::printer_port; }
    uint8_t address7() const { return on_printer_port() ? uint8_t(device_address >> 1) : device_address; }
};

// A register access the chip took: a read and the byte it sent, or a write it acknowledged.
struct RegisterAccess {
    uint8_t reg;
    uint8_t value;
    bool write;
};

class Chip {
public:
    Chip(Library library, Link link) : library_(std::move(library)), link_(link) {}
    Chip(const Chip&) = delete;
    Chip& operator=(const Chip&) = delete;

    // One register. A failure throws LinkError naming the call and the library's reason; an
    // access made while another is still on the bus throws ChipBusy and touches nothing.
    uint8_t read(uint8_t reg);
    void write(uint8_t reg, uint8_t value);

    // True while a transfer is on the bus, this chip's or another of the same library: a
    // timer that fires from a library wait skips.
    bool busy() const { return library_.busy(); }
    const Link& link() const { return link_; }
    Library& library() { return library_; }

    // Told of every access that succeeded, after it, from whichever panel made it: so a display
    // follows limits and settings changed anywhere in the program. One observer; none by default.
    void observe_accesses(std::function<void(const RegisterAccess&)> observer) { observer_ = std::move(observer); }

private:
    class Transfer;
    uint8_t transfer_read(uint8_t reg);
    void transfer_write(uint8_t reg, uint8_t value);
    void tell(const RegisterAccess& access) const {
        if (observer_) observer_(access);
    }

    Library library_;
    Link link_;
    std::function<void(const RegisterAccess&)> observer_;
};

// The chip a panel was handed; a LinkError before a wizard has chosen one.
Chip& chosen(Chip* chip);

}  // namespace evalapp::chip
