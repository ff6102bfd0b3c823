#pragma once
// The program's reference to the library's root object, made by its class identifier the
// first time anything needs it and kept while any copy of this handle lives: the device
// search, the wizards and each chip object share one root through copies. Copies may be used
// from several threads; what a transfer on one bus touches is kept apart from the others'.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "vela/com/com_ptr.h"
#include "vela/velacom.h"

namespace evalapp::chip {

// The root object's PortType, which records the medium chosen.
inline constexpr int16_t kPortTypeParallel = 0;
inline constexpr int16_t kPortTypeSmbus = 1;
inline constexpr int16_t kPortTypeI2cAdapter = 2;  // the program's own: a chip on an adapter chosen by number

class Library {
public:
    Library();

    // The root object; throws LinkError when it cannot be created.
    _VelaComPort& root();
    // Whether anything has needed the root yet.
    bool has_root() const;
    // Its children, fetched afresh on every call as the library hands them out.
    vela::com::ComPtr<_PrinterPort> printer_port();
    vela::com::ComPtr<_SMBusProtocall> engine();
    vela::com::ComPtr<_SMBus> host_adapter();
    // The library's I2CBus object, made the first time it is needed and shared by the copies;
    // throws LinkError when it cannot be created (a library older than the class).
    vela::com::ComPtr<_I2CBus> i2c_bus();
    // An I2CBus object of adapter N's own, its BusNumber set, shared by the copies: an I2CBus
    // chooses one adapter at a time, so chips on two adapters read in parallel need one each.
    vela::com::ComPtr<_I2CBus> i2c_bus_on(int32_t number);

    int32_t host_smbus_base_address();
    // The engine's Portout and Portin; a value outside 0..255 is an overflow before anything
    // reaches the port.
    void port_out(int16_t port, int16_t value);
    uint8_t port_in(int16_t port);

    // True while this thread has a transfer of a chip object on the bus: the library's waits
    // let this thread's event loop run inside it. Other threads wait for the bus instead.
    static bool busy();
    static void set_busy(bool busy);

private:
    struct State {
        std::mutex mutex;  // for making the objects below
        vela::com::ComPtr<_VelaComPort> root;
        vela::com::ComPtr<_I2CBus> i2c_bus;
        std::map<int32_t, vela::com::ComPtr<_I2CBus>> adapter_buses;
    };
    vela::com::ComPtr<_I2CBus> new_i2c_bus();
    std::shared_ptr<State> state_;
};

}  // namespace evalapp::chip
