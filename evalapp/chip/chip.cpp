#include "chip/chip.h"

#include "chip/link_error.h"

namespace evalapp::chip {

// Marks this thread busy for one transfer. The library's waits let the event loop run, and a
// timer or a click from there must not start a transaction in the middle of this one. Other
// threads wait for the bus instead (lock_bus).
class Chip::Transfer {
public:
    explicit Transfer(Library& library) : library_(library) {
        if (library_.busy())
            throw ChipBusy(E_FAIL, "TMX7410 busy: another transfer is still on the bus; try again when it ends");
        library_.set_busy(true);
    }
    ~Transfer() { library_.set_busy(false); }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

private:
    Library& library_;
};

namespace {
// The engine with the chip's port selected, as before every parallel-port transfer: the
// library's port selection is process-wide and a search may have moved it.
vela::com::ComPtr<_SMBusProtocall> engine_on_port(Library& library, int32_t port_address) {
    vela::com::ComPtr<_SMBusProtocall> engine = library.engine();
    check(engine->put_PortAddress(int16_t(port_address)), "PortAddress");
    return engine;
}
// The adapter's own I2CBus, its adapter chosen again: a bus number set through it by anyone
// else does not last past this.
vela::com::ComPtr<_I2CBus> bus_on_adapter(Library& library, int32_t number) {
    vela::com::ComPtr<_I2CBus> bus = library.i2c_bus_on(number);
    check(bus->put_BusNumber(number), "BusNumber");
    return bus;
}
}  // namespace

namespace {
thread_local std::vector<RegisterAccess>* g_record = nullptr;
}  // namespace

AccessRecord::AccessRecord(std::vector<RegisterAccess>& into) : outer_(g_record) { g_record = &into; }
AccessRecord::~AccessRecord() { g_record = outer_; }

void Chip::tell(const RegisterAccess& access) const {
    if (observer_) observer_(access);
    if (g_record) g_record->push_back(access);
}

uint8_t Chip::read(uint8_t reg) {
    const BusLock bus = lock_bus();
    const uint8_t value = transfer_read(reg);
    tell({reg, value, false});
    return value;
}

void Chip::write(uint8_t reg, uint8_t value) {
    const BusLock bus = lock_bus();
    transfer_write(reg, value);
    tell({reg, value, true});
}

void Chip::observe_accesses(std::function<void(const RegisterAccess&)> observer) {
    const BusLock bus = lock_bus();
    observer_ = std::move(observer);
}

uint8_t Chip::transfer_read(uint8_t reg) {
    const Transfer transfer(library_);
    uint8_t value = 0;
    switch (link_.medium) {
        case Medium::printer_port:
            check(engine_on_port(library_, link_.port_address)->PortRead(link_.device_address, reg, &value),
                  "PortRead");
            break;
        case Medium::host_smbus:
            check(library_.host_adapter()->PortRead(link_.device_address, reg, &value), "PortRead");
            break;
        case Medium::i2c_adapter:
            check(bus_on_adapter(library_, link_.adapter.number)->PortRead(link_.device_address, reg, &value),
                  "PortRead");
            break;
    }
    return value;
}

void Chip::transfer_write(uint8_t reg, uint8_t value) {
    const Transfer transfer(library_);
    if (link_.on_printer_port()) {
        // The engine takes both by reference; what it does to them stays here.
        uint8_t reg_copy = reg, data = value;
        check(engine_on_port(library_, link_.port_address)->PortWrite(link_.device_address, &reg_copy, &data),
              "PortWrite");
    } else if (link_.medium == Medium::i2c_adapter) {
        check(bus_on_adapter(library_, link_.adapter.number)->PortWrite(link_.device_address, reg, value), "PortWrite");
    } else {
        check(library_.host_adapter()->PortWrite(link_.device_address, reg, value), "PortWrite");
    }
}

Chip& chosen(Chip* chip) {
    if (!chip) throw LinkError(E_UNEXPECTED, "No TMX7410 chosen yet");
    return *chip;
}

}  // namespace evalapp::chip
