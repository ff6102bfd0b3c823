/*
 * Maps a link to the key of the bus it shares and names that key for messages. It also hands out
 * one recursive timed mutex per key from a process-wide map. Every printer-port link gets the same
 * key, since bus_of drops its port address, while adapter links are keyed by adapter number.
 */
#include "chip/bus.h"

#include <map>
#include <memory>

#include "chip/chip.h"

namespace evalapp::chip {

BusKey bus_of(const Link& link) {
    switch (link.medium) {
        case Medium::printer_port: return {BusKey::Kind::parallel_ports, -1};
        case Medium::host_smbus: return {BusKey::Kind::host_smbus, -1};
        case Medium::i2c_adapter: return {BusKey::Kind::i2c_adapter, link.adapter.number};
    }
    return {};
}

std::string bus_text(const BusKey& bus) {
    switch (bus.kind) {
        case BusKey::Kind::parallel_ports: return "parallel ports";
        case BusKey::Kind::host_smbus: return "host SMBus";
        case BusKey::Kind::i2c_adapter: return "i2c-" + std::to_string(bus.adapter);
    }
    return {};
}

BusMutex& bus_mutex(const BusKey& bus) {
    // Never freed: a chip object that outlives the others at the process's end still holds its own.
    static std::mutex* const guard = new std::mutex;
    static auto* const mutexes = new std::map<BusKey, std::unique_ptr<BusMutex>>;
    const std::lock_guard lock(*guard);
    // operator[] makes an empty slot for an unseen key and the next line fills it. This happens
    // under guard, so two threads asking for a new bus get the same mutex.
    std::unique_ptr<BusMutex>& mutex = (*mutexes)[bus];
    if (!mutex) mutex = std::make_unique<BusMutex>();
    return *mutex;
}

}  // namespace evalapp::chip
