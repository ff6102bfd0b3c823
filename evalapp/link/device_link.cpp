/*
 * Reaches the chip through library objects and the program-wide SharedState. com_port() creates
 * the root object once and keeps it in that state, while printer_port, engine and host_adapter
 * fetch a new reference from it on every call. Every library result passes through check, which
 * turns a failure into a LinkError. read_register and write_register take the device, register and
 * value from the shared state, so callers set those fields first.
 */
#include "link/device_link.h"

#include "vela/com/activation.h"
#include "vela/com/error.h"
#include "vela/com/error_info.h"

namespace evalapp::link {

using vela::com::ComPtr;

// Made at the first call and kept until the program ends. reset_shared_state assigns a fresh
// SharedState over it, which also drops the root object, so the next com_port() creates another.
SharedState& shared() {
    static SharedState state;
    return state;
}

void reset_shared_state() { shared() = SharedState{}; }

// The message is the call's name and the HRESULT's description, plus the library's own error
// description on a second line when it has one. reason() falls back to the HRESULT's description
// alone.
void check(HRESULT hr, const char* what) {
    if (SUCCEEDED(hr)) return;
    std::string text = std::string(what) + ": " + vela::com::describe(hr);
    const std::string description = vela::com::error_description();
    if (!description.empty()) text += "\n" + description;
    throw LinkError(hr, text, description.empty() ? vela::com::describe(hr) : description);
}

_VelaComPort& com_port() {
    ComPtr<_VelaComPort>& root = shared().com_port;
    if (!root)
        check(CoCreateInstance(vela::velacom::CLSID_VelaComPort, nullptr, CLSCTX_INPROC_SERVER,
                               _VelaComPort::kIids[0], reinterpret_cast<void**>(root.put())),
              "Creating VelaCom.VelaComPort");
    return *root.get();
}

ComPtr<_PrinterPort> printer_port() {
    ComPtr<_PrinterPort> port;
    check(com_port().get_PrinterPort(port.put()), "PrinterPort");
    return port;
}

ComPtr<_SMBusProtocall> engine() {
    ComPtr<_SMBusProtocall> engine;
    check(printer_port()->get_SMBusProtocall(engine.put()), "SMBusProtocall");
    return engine;
}

ComPtr<_SMBus> host_adapter() {
    ComPtr<_SMBus> adapter;
    check(com_port().get_SMBus(adapter.put()), "SMBus");
    return adapter;
}

namespace {
// The engine with the chosen port selected, as before every parallel-port transfer.
ComPtr<_SMBusProtocall> engine_on_chosen_port() {
    ComPtr<_SMBusProtocall> e = engine();
    check(e->put_PortAddress(int16_t(shared().port_address)), "PortAddress");
    return e;
}
}  // namespace

void read_register() {
    SharedState& s = shared();
    uint8_t value = 0;
    // A failing read throws before the last line, so read_value keeps its previous value.
    if (s.comms_medium == kParallelPort)
        check(engine_on_chosen_port()->PortRead(s.device_address, s.register_pointer, &value), "PortRead");
    else
        check(host_adapter()->PortRead(s.device_address, s.register_pointer, &value), "PortRead");
    s.read_value = value;
}

void write_register() {
    SharedState& s = shared();
    if (s.comms_medium == kParallelPort) {
        // The engine takes both by reference; what it does to them stays out of the shared state.
        uint8_t reg = s.register_pointer, data = s.write_value;
        check(engine_on_chosen_port()->PortWrite(s.device_address, &reg, &data), "PortWrite");
    } else {
        check(host_adapter()->PortWrite(s.device_address, s.register_pointer, s.write_value), "PortWrite");
    }
}

void port_out(int16_t port, int16_t value) {
    // Only 0 to 255 fit the byte sent: 256 or -1 throws before the engine is fetched.
    if (value < 0 || value > 255) throw LinkError(CTL_E_OVERFLOW, "port_out: Overflow");
    check(engine()->Portout(port, uint8_t(value)), "Portout");
}

uint8_t port_in(int16_t port) {
    uint8_t value = 0;
    check(engine()->Portin(port, &value), "Portin");
    return value;
}

int32_t host_smbus_base_address() {
    int32_t base = 0;
    check(host_adapter()->get_SMBusBaseAddress(&base), "SMBusBaseAddress");
    return base;
}

}  // namespace evalapp::link
