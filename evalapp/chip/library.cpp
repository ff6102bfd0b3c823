/*
 * Turns the library's HRESULT failures into LinkError exceptions and gives the program shared
 * access to the library's objects. check() builds the message from the call's name, the code's
 * description and the library's error text, then throws. Library copies share one State through a
 * shared_ptr, whose mutex guards making the root and the I2CBus objects. The printer port, engine
 * and host adapter are fetched from the root afresh on each call. A thread-local flag, outside
 * State, records whether this thread has a transfer on the bus.
 */
#include "chip/library.h"

#include "chip/link_error.h"
#include "vela/com/activation.h"
#include "vela/com/error.h"
#include "vela/com/error_info.h"

namespace evalapp::chip {

using vela::com::ComPtr;

namespace {
// One handler for the whole process, shared by every Library copy.
SettingFailureHandler g_setting_failure_handler = nullptr;
}  // namespace

void set_setting_failure_handler(SettingFailureHandler handler) { g_setting_failure_handler = handler; }

void check(HRESULT hr, const char* what) {
    if (SUCCEEDED(hr)) return;
    // For example "Portout: " followed by the code's description, then the library's own text on a
    // second line when it gave one.
    std::string text = std::string(what) + ": " + vela::com::describe(hr);
    const std::string description = vela::com::error_description();
    if (!description.empty()) text += "\n" + description;
    // reason() is the library's text when there is one, else the code's description, so it leaves
    // out the call's name.
    const LinkError error(hr, text, description.empty() ? vela::com::describe(hr) : description);
    // The handler may end the process; if it returns, the error is still thrown.
    if (is_setting_failure(error) && g_setting_failure_handler) g_setting_failure_handler(error.reason());
    throw error;
}

Library::Library() : state_(std::make_shared<State>()) {}

namespace {
// Per thread, not in State, so a transfer on another thread's copy never marks this thread busy.
thread_local bool g_transfer_on_this_thread = false;
}  // namespace

bool Library::busy() { return g_transfer_on_this_thread; }
void Library::set_busy(bool busy) { g_transfer_on_this_thread = busy; }

bool Library::has_root() const {
    const std::lock_guard lock(state_->mutex);
    return bool(state_->root);
}

_VelaComPort& Library::root() {
    const std::lock_guard lock(state_->mutex);
    ComPtr<_VelaComPort>& root = state_->root;
    // Made once under the lock; a failed creation throws, so a later call tries again.
    if (!root)
        check(CoCreateInstance(vela::velacom::CLSID_VelaComPort, nullptr, CLSCTX_INPROC_SERVER,
                               _VelaComPort::kIids[0], reinterpret_cast<void**>(root.put())),
              "Creating VelaCom.VelaComPort");
    // The reference stays usable while State holds the root, that is while any copy of this
    // Library lives.
    return *root.get();
}

// Each call goes through root(), so the first child asked for also creates the root.
ComPtr<_PrinterPort> Library::printer_port() {
    ComPtr<_PrinterPort> port;
    check(root().get_PrinterPort(port.put()), "PrinterPort");
    return port;
}

ComPtr<_SMBusProtocall> Library::engine() {
    ComPtr<_SMBusProtocall> engine;
    check(printer_port()->get_SMBusProtocall(engine.put()), "SMBusProtocall");
    return engine;
}

ComPtr<_SMBus> Library::host_adapter() {
    ComPtr<_SMBus> adapter;
    check(root().get_SMBus(adapter.put()), "SMBus");
    return adapter;
}

ComPtr<_I2CBus> Library::new_i2c_bus() {
    ComPtr<_I2CBus> bus;
    check(CoCreateInstance(vela::velacom::CLSID_I2CBus, nullptr, CLSCTX_INPROC_SERVER, _I2CBus::kIids[0],
                           reinterpret_cast<void**>(bus.put())),
          "Creating VelaCom.I2CBus");
    return bus;
}

ComPtr<_I2CBus> Library::i2c_bus() {
    const std::lock_guard lock(state_->mutex);
    ComPtr<_I2CBus>& bus = state_->i2c_bus;
    if (!bus) bus = new_i2c_bus();
    return bus;
}

ComPtr<_I2CBus> Library::i2c_bus_on(int32_t number) {
    const std::lock_guard lock(state_->mutex);
    // operator[] adds an empty slot for a new number. The bus is stored only after BusNumber is
    // set, so a failed creation leaves the slot empty and the next call retries.
    ComPtr<_I2CBus>& bus = state_->adapter_buses[number];
    if (!bus) {
        ComPtr<_I2CBus> made = new_i2c_bus();
        check(made->put_BusNumber(number), "BusNumber");
        bus = made;
    }
    return bus;
}

int32_t Library::host_smbus_base_address() {
    int32_t base = 0;
    check(host_adapter()->get_SMBusBaseAddress(&base), "SMBusBaseAddress");
    return base;
}

void Library::port_out(int16_t port, int16_t value) {
    // Checked before narrowing to uint8_t: 300 would otherwise reach the port as 44.
    if (value < 0 || value > 255) throw LinkError(CTL_E_OVERFLOW, "port_out: Overflow");
    check(engine()->Portout(port, uint8_t(value)), "Portout");
}

uint8_t Library::port_in(int16_t port) {
    uint8_t value = 0;
    check(engine()->Portin(port, &value), "Portin");
    return value;
}

}  // namespace evalapp::chip
