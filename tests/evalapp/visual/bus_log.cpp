/*
 * Records the virtual machine's bus as a VCD trace from construction and turns it into register
 * reads and writes. The first call to transfers() stops the trace, decodes it into I2C events and
 * parses them once. Later calls return that cached list, so traffic after the first query is never
 * seen. The destructor stops the trace if it is still running and deletes the file in either case.
 */
#include "bus_log.h"

#include <filesystem>

#include "i2c_trace.h"
#include "virtual_machine.h"

namespace evalapp::test {

namespace {

// start, address (+R/W), then on a write the register pointer and data bytes, on a read the
// bytes of the register the last write pointed at.
std::vector<Transfer> parse(const std::vector<std::string>& events) {
    std::vector<Transfer> out;
    bool expect_address = false, reading = false, expect_pointer = false;
    uint8_t pointer = 0;
    for (const std::string& e : events) {
        if (e == "start" || e == "repeated start") expect_address = true;
        // Any event that is not a hex byte is skipped once a start has armed the address.
        if (e.rfind("0x", 0) != 0) continue;
        const auto byte = uint8_t(std::stoul(e, nullptr, 16));
        if (expect_address) {
            // Bit 0 of the address byte is the R/W flag.
            reading = byte & 1;
            expect_pointer = !reading;
            expect_address = false;
        } else if (reading) {
            out.push_back({Transfer::read, pointer, byte});
        } else if (expect_pointer) {
            pointer = byte;
            expect_pointer = false;
        } else {
            // Every data byte after the pointer is logged against that same register; the pointer
            // is not advanced.
            out.push_back({Transfer::write, pointer, byte});
        }
    }
    return out;
}

}  // namespace

BusLog::BusLog(sim::World& world) : world_(world), path_(vela::test::scratch_path("visual-bus.vcd")) {
    world_.start_trace(path_);
}

BusLog::~BusLog() {
    if (!stopped_) world_.stop_trace();
    std::filesystem::remove(path_);
}

const std::vector<Transfer>& BusLog::transfers() {
    if (!stopped_) {
        world_.stop_trace();
        stopped_ = true;
        transfers_ = parse(vela::test::decode_i2c(vela::test::read_vcd_lines(path_)));
    }
    return transfers_;
}

std::vector<uint8_t> BusLog::registers_read() {
    std::vector<uint8_t> regs;
    for (const Transfer& t : transfers())
        if (t.kind == Transfer::read) regs.push_back(t.reg);
    return regs;
}

std::vector<Transfer> BusLog::writes() {
    std::vector<Transfer> out;
    for (const Transfer& t : transfers())
        if (t.kind == Transfer::write) out.push_back(t);
    return out;
}

}  // namespace evalapp::test
