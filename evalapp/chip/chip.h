#pragma once
// One connection to a TMX7410: the library, the medium, the port and the chip's address, and
// the two operations through which the program reaches its registers. The device search
// makes one for the chip the user chose; the main window and the command-line tool each own
// theirs.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chip/adapters.h"
#include "chip/bus.h"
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

// Collects every access that chip objects take on this thread while it lives, after the
// observer was told: the accesses of one reading. Records nest; the innermost collects.
class AccessRecord {
public:
    explicit AccessRecord(std::vector<RegisterAccess>& into);
    ~AccessRecord();
    AccessRecord(const AccessRecord&) = delete;
    AccessRecord& operator=(const AccessRecord&) = delete;

private:
    std::vector<RegisterAccess>* outer_;
};

// Chip objects may be used from several threads: each access waits for the chip's bus (bus.h),
// so transfers on one bus go one at a time and buses run in parallel.
class Chip {
public:
    Chip(Library library, Link link) : library_(std::move(library)), link_(link), bus_(bus_of(link_)) {}
    Chip(const Chip&) = delete;
    Chip& operator=(const Chip&) = delete;

    // One register. A failure throws LinkError naming the call and the library's reason. An
    // access waits while another thread holds the bus; one made on this thread while its own
    // transfer is still on the bus (from an event a library wait let run) throws ChipBusy and
    // touches nothing.
    uint8_t read(uint8_t reg);
    void write(uint8_t reg, uint8_t value);

    // True while this thread has a transfer on the bus, this chip's or another's: a timer that
    // fires from a library wait skips.
    bool busy() const { return library_.busy(); }
    const Link& link() const { return link_; }
    Library& library() { return library_; }
    const BusKey& bus() const { return bus_; }

    // Holds the chip's bus until the lock goes, for several accesses that must follow each
    // other with no other thread's in between (a reading, a read-modify-write). Recursive.
    BusLock lock_bus() const { return BusLock(bus_mutex(bus_)); }

    // Told of every access that succeeded, after it, on the thread that made it and with the
    // bus still held: so a display follows limits and settings changed anywhere in the program.
    // One observer; none by default. Setting it waits for an access under way to end.
    void observe_accesses(std::function<void(const RegisterAccess&)> observer);

private:
    class Transfer;
    uint8_t transfer_read(uint8_t reg);
    void transfer_write(uint8_t reg, uint8_t value);
    void tell(const RegisterAccess& access) const;

    Library library_;
    Link link_;
    BusKey bus_;
    std::function<void(const RegisterAccess&)> observer_;
};

// The chip a panel was handed; a LinkError before a wizard has chosen one.
Chip& chosen(Chip* chip);

}  // namespace evalapp::chip
