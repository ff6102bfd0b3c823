// The bit-banged engine's cost: per port operation with a service that only counts (the
// engine's own share), and whole transactions through the virtual board.

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdlib>

#include "port/port_service.h"
#include "port/port_state.h"
#include "sim/board.h"
#include "sim/world.h"
#include "smbus/smbus_protocall.h"

namespace {

using namespace vela::comlib;

uint64_t null_accesses() {
    static auto counter = reinterpret_cast<uint64_t (*)()>(
        dlsym(dlopen("libparport2k_null.so", RTLD_NOW | RTLD_NOLOAD), "NullPortAccesses"));
    return counter ? counter() : 0;
}

uint64_t virtual_accesses() {
    const sim::PortStats& s = sim::process_world().port(0).stats();
    return s.data_writes + s.status_reads + s.other_accesses;
}

void use_service(const char* file) {
    setenv("VELA_DEVICES", "virtual", 1);
    sim::reset_process_world(sim::kDefaultTopology);
    rebind_port_service(file);
    port_state() = PortState{};
    take_port_inventory();
}

template <class Transaction>
void run(benchmark::State& state, const char* service, uint64_t (*accesses)(), Transaction transaction) {
    use_service(service);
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

void write_limit(SMBusProtocall& engine) {
    uint8_t reg = 0x39, value = 0x46;
    engine.PortWrite(0x5C, reg, value);
}

void BM_PortRead_null(benchmark::State& s) { run(s, "libparport2k_null.so", null_accesses, read_company_id); }
void BM_PortRead_virtual(benchmark::State& s) { run(s, "libparport2k.so", virtual_accesses, read_company_id); }
void BM_PortWrite_virtual(benchmark::State& s) { run(s, "libparport2k.so", virtual_accesses, write_limit); }

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_PortRead/null", BM_PortRead_null);
    benchmark::RegisterBenchmark("BM_PortRead/virtual", BM_PortRead_virtual);
    benchmark::RegisterBenchmark("BM_PortWrite/virtual", BM_PortWrite_virtual);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
