// One register read through the library on virtual buses that take the real ones' time: a
// parallel port at 1.5 us a port access (an LPC port), the chipset SMBus at 0.4 ms a
// transaction (100 kHz) and a USB-I2C bridge at 1 ms a transfer (one USB frame). Beside the
// time per read it prints the accesses a read makes and the floor they set (accesses times the
// bus's time), so the figure can be held against what the bus allows; the rest is the
// library's own share and the sleeps' lateness. CPU time well under the real time shows the
// waits of the SMBus and the bridge sleeping rather than spinning.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "chip/chip.h"
#include "chip/link_error.h"
#include "sim/host_bus.h"
#include "sim/i2c_adapter.h"
#include "sim/port.h"
#include "sim/world.h"

namespace {

using evalapp::chip::Link;
using evalapp::chip::Medium;

constexpr uint8_t kCompanyId = 0x3E;

// The library is found registered, in a registry of the bench's own.
void register_servers() {
    const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const std::string registry = "/tmp/bench-bus-time-registry-" + std::to_string(getpid());
    std::filesystem::remove(registry);
    setenv("VELA_COM_REGISTRY", registry.c_str(), 1);
    setenv("VELA_DEVICES", "virtual", 1);
    for (const char* server : {"libVelaComPort01.so", "libOsInfo.so"}) {
        const int status = std::system((folder + "/regsvr " + folder + "/" + server + " >/dev/null").c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
    }
}

struct Bus {
    const char* label;
    const char* topology;
    Link link;
    uint64_t (*accesses)(sim::World&);  // port accesses or transactions so far
    double seconds;                     // each one's time, as the topology gives it
};

uint64_t port_accesses(sim::World& world) {
    const sim::PortStats& s = world.port(0).stats();
    return s.data_writes + s.status_reads + s.other_accesses;
}

evalapp::chip::Adapter adapter_numbered(int32_t number) {
    evalapp::chip::Adapter adapter;
    adapter.number = number;
    return adapter;
}

const Bus kParallelPort{"LPC parallel port, 1.5 us a port access", "port 0x378 board chip time=1.5us",
                        Link{.medium = Medium::printer_port, .port_address = 0x378, .device_address = 0x5C},
                        port_accesses, 1.5e-6};
const Bus kHostSmbus{"chipset SMBus at 100 kHz, 0.4 ms a transaction", "host 0xB00 chip time=0.4ms",
                     Link{.medium = Medium::host_smbus, .device_address = 0x2E},
                     [](sim::World& w) { return w.host_bus()->transactions(); }, 0.4e-3};
const Bus kUsbBridge{"USB-I2C bridge, 1 ms a transfer", "i2c 7 name=CH341 chip time=1ms",
                     Link{.medium = Medium::i2c_adapter, .device_address = 0x2E, .adapter = adapter_numbered(7)},
                     [](sim::World& w) { return w.adapter_numbered(7)->transactions(); }, 1e-3};

std::unique_ptr<evalapp::chip::Chip> chip_on(const Bus& bus) {
    sim::reset_process_world(bus.topology);
    evalapp::chip::Library library;
    if (bus.link.on_printer_port()) {
        const auto engine = library.engine();
        evalapp::chip::check(engine->put_DataInverted(VARIANT_FALSE), "DataInverted");
        evalapp::chip::check(engine->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");
    }
    return std::make_unique<evalapp::chip::Chip>(library, bus.link);
}

void BM_RegisterRead(benchmark::State& state, const Bus& bus) {
    const auto chip = chip_on(bus);
    if (chip->read(kCompanyId) != 0x41) {
        state.SkipWithError("the chip did not answer");
        return;
    }
    sim::World& world = sim::process_world();
    const uint64_t before = bus.accesses(world);
    for (auto _ : state) benchmark::DoNotOptimize(chip->read(kCompanyId));
    const double reads = double(state.iterations());
    const double accesses = double(bus.accesses(world) - before);
    state.counters["accesses_per_read"] = benchmark::Counter(accesses / reads);
    // Seconds (printed with an SI prefix: 234u is 234 us).
    state.counters["bus_floor_per_read"] = benchmark::Counter(accesses * bus.seconds / reads);
    state.SetLabel(bus.label);
}

}  // namespace

int main(int argc, char** argv) {
    register_servers();
    for (const auto& [name, bus] : {std::pair{"BM_RegisterRead/parallel_port", &kParallelPort},
                                    std::pair{"BM_RegisterRead/host_smbus", &kHostSmbus},
                                    std::pair{"BM_RegisterRead/usb_bridge", &kUsbBridge}})
        benchmark::RegisterBenchmark(name, BM_RegisterRead, *bus)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove("/tmp/bench-bus-time-registry-" + std::to_string(getpid()));
    return 0;
}
