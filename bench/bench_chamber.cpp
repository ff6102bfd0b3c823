// A thermal chamber on the virtual board: eight chips watched together by one acquisition, two
// boards on parallel ports (an LPC port, 1.5 us a port access) and six chips each on a USB-I2C
// bridge of its own (1 ms a transfer), every chip read as fast as its bus allows. Prints, per
// chip, its readings a second against what its bus allows, shared by the chips of the bus (both
// parallel ports are one bus, since the library drives one port at a time): by the bus's time
// alone (a bridge: four transfers a reading; a port: the accesses the board counted, 1.5 us
// each), and by the readings a second one chip of that bus gets read on its own, in a loop, with
// the library's own time per access in it. Then how long after a reading's time stamp its first
// read was done (one transfer's time when the stamp is right; more is the stamp early, or the
// thread late from a wait), and the process's CPU use.
//
//   bench_chamber [--seconds=60] [--timing=on|off]
//
// With --timing=off the buses take no time: the rates are the machine's, and nothing is allowed.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "chip/acquisition.h"
#include "chip/chip_registers.h"
#include "chip/link_error.h"
#include "sim/i2c_adapter.h"
#include "sim/port.h"
#include "sim/world.h"

namespace {

using evalapp::chip::Acquisition;
using evalapp::chip::Chip;
using evalapp::chip::Link;
using evalapp::chip::Medium;
using evalapp::chip::Reading;
using evalapp::chip::WatchRow;
using Wall = std::chrono::system_clock;

constexpr double kPortAccess = 1.5e-6;
constexpr double kBridgeTransfer = 1e-3;
constexpr int kBridges = 6;

struct Options {
    double seconds = 60.0;
    bool timing = true;
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--seconds=", 0) == 0) {
            options.seconds = std::atof(arg.c_str() + 10);
        } else if (arg == "--timing=on" || arg == "--timing=off") {
            options.timing = arg == "--timing=on";
        } else {
            std::fprintf(stderr, "usage: bench_chamber [--seconds=60] [--timing=on|off]\n");
            std::exit(2);
        }
    }
    if (!(options.seconds > 0)) {
        std::fprintf(stderr, "bench_chamber: --seconds must be above 0\n");
        std::exit(2);
    }
    return options;
}

void register_servers() {
    const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const std::string registry = "/tmp/bench-chamber-registry-" + std::to_string(getpid());
    std::filesystem::remove(registry);
    setenv("VELA_COM_REGISTRY", registry.c_str(), 1);
    setenv("VELA_DEVICES", "virtual", 1);
    for (const char* server : {"libVelaComPort01.so", "libOsInfo.so"}) {
        const int status = std::system((folder + "/regsvr " + folder + "/" + server + " >/dev/null").c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
    }
}

std::string topology(bool timing) {
    const std::string port_time = timing ? " time=1.5us" : "";
    const std::string bridge_time = timing ? " time=1ms" : "";
    std::string text = "port 0x378 board chip" + port_time + "; port 0x278 board chip" + port_time;
    for (int n = 1; n <= kBridges; ++n)
        text += "; i2c " + std::to_string(n) + " name=\"USB bridge " + std::to_string(n) + "\" chip" + bridge_time;
    return text;
}

std::vector<Link> links() {
    std::vector<Link> all;
    for (int32_t port : {0x378, 0x278})
        all.push_back({.medium = Medium::printer_port, .port_address = port, .device_address = 0x5C,
                       .data_inverted = false});
    for (int n = 1; n <= kBridges; ++n) {
        Link link{.medium = Medium::i2c_adapter, .device_address = 0x2E};
        link.adapter.number = n;
        link.adapter.name = "USB bridge " + std::to_string(n);
        link.adapter.kind = evalapp::chip::Adapter::Kind::usb;
        all.push_back(link);
    }
    return all;
}

uint64_t port_accesses(sim::World& world) {
    uint64_t n = 0;
    for (std::size_t p = 0; p < world.port_count(); ++p) {
        const sim::PortStats& s = world.port(p).stats();
        n += s.data_writes + s.status_reads + s.other_accesses;
    }
    return n;
}

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// When the reading under way on this worker had its first read done.
thread_local Wall::time_point t_first_read_done;

// read_watch_row's four reads, noting when the first was done.
WatchRow read_noting_the_first(Chip& chip) {
    WatchRow row;
    const uint8_t internal = chip.read(evalapp::chip::reg::kInternalTemp);
    t_first_read_done = Wall::now();
    const uint8_t external = chip.read(evalapp::chip::reg::kExternalTemp);
    const uint8_t fan_drive = chip.read(evalapp::chip::reg::kAnalogOutput);
    const uint8_t status = chip.read(evalapp::chip::reg::kInterruptStatus);
    row.values = evalapp::chip::WatchValues{evalapp::chip::decode_temperature(internal),
                                            evalapp::chip::decode_temperature(external), fan_drive, status};
    return row;
}

struct Tally {
    uint64_t readings = 0;
    uint64_t no_answer = 0;
    std::vector<double> gaps;  // seconds from each answered reading's stamp to its first read done
};

// The gap below which `share` of the gaps lie, in milliseconds.
double gap_ms(std::vector<double> gaps, double share) {
    if (gaps.empty()) return 0.0;
    const auto at = gaps.begin() + std::ptrdiff_t(std::min(gaps.size() - 1, std::size_t(double(gaps.size()) * share)));
    std::nth_element(gaps.begin(), at, gaps.end());
    return *at * 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    register_servers();
    sim::World& world = sim::reset_process_world(topology(options.timing));
    evalapp::chip::Library library;
    const auto engine = library.engine();
    evalapp::chip::check(engine->put_DataInverted(VARIANT_FALSE), "DataInverted");
    evalapp::chip::check(engine->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");

    Acquisition acquisition;
    for (const Link& link : links()) acquisition.add(std::make_shared<Chip>(library, link), {}, read_noting_the_first);
    std::vector<Tally> tallies(std::size_t(acquisition.size()));
    std::mutex mutex;
    acquisition.on_reading([&](const Reading& r) {
        const double gap = std::chrono::duration<double>(t_first_read_done - r.row.time).count();
        const std::lock_guard lock(mutex);
        Tally& t = tallies[std::size_t(r.chip)];
        ++t.readings;
        if (!r.row.values) ++t.no_answer;
        else t.gaps.push_back(gap);
    });

    // One chip of each kind read on its own, in a loop on this thread: what the bus gives alone.
    const auto alone = [&](int chip, int readings) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < readings; ++i) acquisition.read_now(chip);
        return readings / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double port_alone = alone(0, options.timing ? 400 : 4000);
    const double bridge_alone = alone(2, options.timing ? 50 : 4000);

    const uint64_t accesses_before = port_accesses(world);
    const double cpu_before = cpu_seconds();
    const auto began = std::chrono::steady_clock::now();
    acquisition.start();
    std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds));
    acquisition.stop();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const double cpu = cpu_seconds() - cpu_before;

    // The parallel ports' time per reading, as the board counted their accesses.
    const double port_readings = double(tallies[0].readings + tallies[1].readings);
    const double accesses_per_reading = port_readings > 0 ? double(port_accesses(world) - accesses_before) / port_readings : 0;
    const double port_reading_time = accesses_per_reading * kPortAccess;
    std::printf("timing %s, %.1f s watched, %d chips\n", options.timing ? "on" : "off", wall, acquisition.size());
    std::printf("parallel ports: %.0f port accesses a reading", accesses_per_reading);
    if (options.timing) std::printf(", %.3f ms a reading at 1.5 us an access", port_reading_time * 1e3);
    std::printf("\none chip read alone: %.1f readings a second on a parallel port, %.1f on a bridge\n", port_alone,
                bridge_alone);
    std::printf("%-24s %9s %8s %9s %7s %8s %7s %22s %9s\n", "chip", "readings", "per s", "bus time", "of it",
                "alone", "of it", "gap ms: median p99 max", "no answer");
    bool all_within = true;
    for (int c = 0; c < acquisition.size(); ++c) {
        const Tally& t = tallies[std::size_t(c)];
        const bool parallel = c < 2;
        const double rate = double(t.readings) / wall;
        // A bus's readings are shared among its chips: both parallel ports are one bus.
        const double allowed = !options.timing ? 0.0 : parallel ? 1.0 / (2.0 * port_reading_time) : 1.0 / (4.0 * kBridgeTransfer);
        const double alone_share = (parallel ? port_alone / 2.0 : bridge_alone);
        std::string name = parallel ? "parallel port " + std::string(c == 0 ? "378h" : "278h")
                                    : "i2c-" + std::to_string(c - 1) + " USB bridge";
        char bus_time[32] = "-", bus_share[16] = "-";
        if (options.timing) {
            std::snprintf(bus_time, sizeof bus_time, "%.1f", allowed);
            std::snprintf(bus_share, sizeof bus_share, "%.1f%%", 100.0 * rate / allowed);
            all_within = all_within && rate >= 0.9 * alone_share;
        }
        std::printf("%-24s %9llu %8.1f %9s %7s %8.1f %6.1f%% %8.3f %6.3f %6.3f %9llu\n", name.c_str(),
                    static_cast<unsigned long long>(t.readings), rate, bus_time, bus_share, alone_share,
                    100.0 * rate / alone_share, gap_ms(t.gaps, 0.5), gap_ms(t.gaps, 0.99), gap_ms(t.gaps, 1.0),
                    static_cast<unsigned long long>(t.no_answer));
    }
    if (options.timing)
        std::printf("gap: from a reading's time stamp to its first read done, one transfer when the stamp is right:\n"
                    "  %.3f ms on a parallel port (a register read), %.3f ms on a bridge\n",
                    port_reading_time / 4.0 * 1e3, kBridgeTransfer * 1e3);
    std::printf("CPU: %.2f s in %.1f s, %.1f %% of one core\n", cpu, wall, 100.0 * cpu / wall);
    if (options.timing)
        std::printf("every chip within 10 %% of what its bus gives one chip alone, shared: %s\n", all_within ? "yes" : "NO");
    std::filesystem::remove("/tmp/bench-chamber-registry-" + std::to_string(getpid()));
    return 0;
}
