// The bit-banged engine's cost: per port operation with a service that only counts (the
// engine's own share), and whole transactions through the virtual board.

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "port/port_service.h"
#include "port/port_state.h"
#include "sim/board.h"
#include "sim/tmx7410.h"
#include "sim/world.h"
#include "smbus/smbus_protocall.h"

namespace {

using namespace vela::comlib;

// Looks up the counter in the null service only if that library is already loaded (RTLD_NOLOAD).
// The static keeps the pointer found on the first call, so if the library was not loaded then,
// every later count reads 0.
uint64_t null_accesses() {
    static auto counter = reinterpret_cast<uint64_t (*)()>(
        dlsym(dlopen("libparport2k_null.so", RTLD_NOW | RTLD_NOLOAD), "NullPortAccesses"));
    return counter ? counter() : 0;
}

// Sums all kinds of access on the process world's first port. It is only meaningful after
// use_service has reset that world.
uint64_t virtual_accesses() {
    const sim::PortStats& s = sim::process_world().port(0).stats();
    return s.data_writes + s.status_reads + s.other_accesses;
}

// The board shared through a state file, as the program and the tool have it by default.
const std::string& state_file() {
    static const std::string path = "/tmp/bench-engine-board-" + std::to_string(getpid()) + ".state";
    return path;
}

// The order matters: the world is reset, and shared if asked, before the service is rebound. The
// port state is then cleared and the inventory retaken, so the engine works on the fresh board and
// not on state left by an earlier benchmark.
void use_service(const char* file, bool shared = false) {
    setenv("VELA_DEVICES", "virtual", 1);
    sim::World& world = sim::reset_process_world(sim::kDefaultTopology);
    if (shared) world.share_state(state_file(), sim::BoardStateFile::Start::reset);
    rebind_port_service(file);
    port_state() = PortState{};
    take_port_inventory();
}

// Port operations are counted around the timed loop only. port_ops is their number per
// transaction. kIsRate divides the total by the run's time, and kInvert turns that into seconds
// per operation. For example, 40000 operations in 0.6 ms is about 6.7e7 a second, shown as 15n.
template <class Transaction>
void run(benchmark::State& state, const char* service, uint64_t (*accesses)(), Transaction transaction,
         bool shared = false) {
    use_service(service, shared);
    SMBusProtocall engine;
    engine.put_DataInverted(VARIANT_FALSE);
    engine.put_RepeatedStart(VARIANT_TRUE);
    const uint64_t before = accesses();
    for (auto _ : state) transaction(engine);
    const double ops = double(accesses() - before);
    state.counters["port_ops"] = benchmark::Counter(ops / double(state.iterations()));
    state.counters["port_ops_rate"] = benchmark::Counter(ops, benchmark::Counter::kIsRate);
    // Seconds per port operation (printed with an SI prefix: 15n is 15 ns).
    state.counters["time_per_port_op"] =
        benchmark::Counter(ops, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void read_company_id(SMBusProtocall& engine) { benchmark::DoNotOptimize(engine.PortRead(0x5C, 0x3E)); }

// Writes 0x46 to register 0x39 of the device at 0x5C.
void write_limit(SMBusProtocall& engine) {
    uint8_t reg = 0x39, value = 0x46;
    engine.PortWrite(0x5C, reg, value);
}

void BM_PortRead_null(benchmark::State& s) { run(s, "libparport2k_null.so", null_accesses, read_company_id); }
void BM_PortRead_virtual(benchmark::State& s) { run(s, "libparport2k.so", virtual_accesses, read_company_id); }
void BM_PortWrite_virtual(benchmark::State& s) { run(s, "libparport2k.so", virtual_accesses, write_limit); }
void BM_PortRead_shared(benchmark::State& s) { run(s, "libparport2k.so", virtual_accesses, read_company_id, true); }
void BM_PortWrite_shared(benchmark::State& s) { run(s, "libparport2k.so", virtual_accesses, write_limit, true); }

// Another process writes the chip before every read, so each read first reloads the board.
void BM_PortRead_shared_busy(benchmark::State& s) {
    // The other world is created inside the first iteration, after run's use_service has reset the
    // state file, so it joins the fresh file. Each write bumps limit, which wraps at 255, so the
    // register changes on every iteration and each read must reload the board.
    std::unique_ptr<sim::World> other;
    uint8_t limit = 0;
    run(
        s, "libparport2k.so", virtual_accesses,
        [&](SMBusProtocall& engine) {
            if (!other) {
                other = std::make_unique<sim::World>(sim::kDefaultTopology);
                other->share_state(state_file(), sim::BoardStateFile::Start::join);
            }
            other->port(0).board()->chip()->write_register(0x39, ++limit);
            read_company_id(engine);
        },
        true);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_PortRead/null", BM_PortRead_null);
    benchmark::RegisterBenchmark("BM_PortRead/virtual", BM_PortRead_virtual);
    benchmark::RegisterBenchmark("BM_PortWrite/virtual", BM_PortWrite_virtual);
    benchmark::RegisterBenchmark("BM_PortRead/shared", BM_PortRead_shared);
    benchmark::RegisterBenchmark("BM_PortWrite/shared", BM_PortWrite_shared);
    benchmark::RegisterBenchmark("BM_PortRead/shared_other_writes", BM_PortRead_shared_busy);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The state file is removed once all the benchmarks have run.
    std::remove(state_file().c_str());
    benchmark::Shutdown();
}
