#pragma once
// Which bus a chip is on, as far as transfers go: what can carry one transfer at a time. Each
// host SMBus and each I2C adapter is a bus of its own; every parallel port of the process is
// one bus together, since the library keeps one record of the selected port for the whole
// process and so drives one port at a time. Chips on different buses can be read in parallel.
//
// Each bus has one lock in the process, shared by every chip object on it: an access holds it
// for its transfer, and a reading of several registers holds it for the whole reading, so that
// another thread's accesses come between readings, never inside one. The lock is recursive: the
// holder's own accesses go on through it.

#include <chrono>
#include <compare>
#include <cstdint>
#include <mutex>
#include <string>

namespace evalapp::chip {

struct Link;

struct BusKey {
    enum class Kind { parallel_ports, host_smbus, i2c_adapter };
    Kind kind = Kind::host_smbus;
    int32_t adapter = -1;  // i2c_adapter: N of /dev/i2c-N; -1 otherwise

    auto operator<=>(const BusKey&) const = default;
};

BusKey bus_of(const Link& link);
// "parallel ports", "host SMBus", "i2c-7": for thread names and messages.
std::string bus_text(const BusKey& bus);

using BusMutex = std::recursive_timed_mutex;
using BusLock = std::unique_lock<BusMutex>;

// The bus's one lock in this process, made at its first use and kept for the process's life.
BusMutex& bus_mutex(const BusKey& bus);

}  // namespace evalapp::chip
