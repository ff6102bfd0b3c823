/*
 * Builds the simulated machine from a topology text and keeps one such machine per process. The
 * constructor parses the text, derives a key from its canonical text, and creates the parts that
 * share the one clock: virtual ports, each with an optional board carrying chips and an EEPROM, an
 * optional host bus, and numbered I2C adapters. share_state collects every persistent device and
 * hands them all one state file tagged with that key. start_trace and stop_trace attach and detach
 * a VCD recorder under the machine lock. process_world builds the single process-wide World lazily
 * behind its own mutex, and reset_process_world replaces it.
 */
#include "sim/world.h"

#include <stdexcept>

#include "sim/board.h"
#include "sim/eeprom.h"
#include "sim/host_bus.h"
#include "sim/i2c_adapter.h"
#include "sim/machine_lock.h"
#include "sim/tmx7410.h"
#include "sim/topology.h"
#include "sim/vcd.h"

namespace sim {
namespace {

// The address is used exactly as given. Port chips pass spec.address unchanged, while bus chips
// pass their 7-bit address shifted left, so 0x2E becomes 0x5C.
std::unique_ptr<Tmx7410> chip_of(const ChipSpec& spec, uint8_t address8, const Clock& clock) {
    auto chip = std::make_unique<Tmx7410>(address8, spec.revision, clock);
    for (const Stretch& silence : spec.silences) chip->add_silence(silence);
    return chip;
}

// A port whose spec has no board still exists, with a null board. Chips are added in spec order,
// and the EEPROM after them.
std::unique_ptr<VirtualPort> make_port(const PortSpec& spec, Clock& clock) {
    std::unique_ptr<Board> board;
    if (spec.board) {
        board = std::make_unique<Board>(*spec.board);
        for (const ChipSpec& chip : spec.chips) board->add_device(chip_of(chip, chip.address, clock));
        if (spec.eeprom) board->add_device(std::make_unique<SerialEeprom>(*spec.eeprom, clock));
    }
    return std::make_unique<VirtualPort>(spec.base, std::move(board), spec.busy, BusTime(spec.time, clock));
}

// The chips of a bus a controller drives, which the topology names by 7-bit address.
std::vector<std::unique_ptr<Tmx7410>> bus_chips(const std::vector<ChipSpec>& specs, const Clock& clock) {
    std::vector<std::unique_ptr<Tmx7410>> chips;
    // The uint8_t cast drops the top bit of any 7-bit address above 0x7F.
    for (const ChipSpec& spec : specs) chips.push_back(chip_of(spec, uint8_t(spec.address << 1), clock));
    return chips;
}

}  // namespace

World::World(std::string_view topology) {
    const Topology parsed = parse_topology(topology);
    // The key comes from the canonical text of the parsed topology, not from the raw string.
    topology_key_ = sim::topology_key(canonical_text(parsed));
    for (const PortSpec& spec : parsed.ports) ports_.push_back(make_port(spec, clock_));
    if (const auto& host = parsed.host)
        host_ = std::make_unique<HostBus>(host->base, bus_chips(host->chips, clock_), BusTime(host->time, clock_));
    for (const AdapterSpec& spec : parsed.adapters)
        adapters_.push_back(std::make_unique<I2cAdapter>(spec.number, spec.name, spec.kind, bus_chips(spec.chips, clock_),
                                                         BusTime(spec.time, clock_)));
}

// Devices are first detached from the old file, so none holds a pointer into it while it is
// destroyed. They are reattached only after the new file has been built from the full device list.
void World::share_state(const std::string& path, BoardStateFile::Start start, BoardStateFile::Report report) {
    std::vector<PersistentDevice*> devices;
    const auto add = [&](PersistentDevice* device) {
        if (device) devices.push_back(device);
    };
    const auto add_chips = [&](const std::vector<Tmx7410*>& chips) {
        for (Tmx7410* chip : chips) add(chip);
    };
    for (const auto& port : ports_) {
        if (!port->board()) continue;
        add_chips(port->board()->chips());
        add(port->board()->eeprom());
    }
    if (host_) add_chips(host_->chips());
    for (const auto& adapter : adapters_) add_chips(adapter->chips());
    for (PersistentDevice* device : devices) device->share(nullptr);
    // The old file is released before the new one is opened, which may be on the same path.
    state_.reset();
    state_ = std::make_unique<BoardStateFile>(path, topology_key_, devices, start, std::move(report));
    for (PersistentDevice* device : devices) device->share(state_.get());
}

// Linear search: the first adapter with that number wins, and null means none has it.
I2cAdapter* World::adapter_numbered(int number) {
    for (const auto& adapter : adapters_)
        if (adapter->number() == number) return adapter.get();
    return nullptr;
}

World::~World() {
    // Ports drop their raw pointer to the recorder before it is destroyed.
    stop_trace();
}

// Each port covers base, base+1 and base+2. With base 0x378, address 0x37A gives offset 2, while
// 0x37B matches no port. If ranges overlap, the earlier port wins.
VirtualPort* World::port_at(int32_t address, unsigned& offset) {
    for (const auto& port : ports_) {
        const int32_t distance = address - port->base();
        if (distance >= 0 && distance < 3) {
            offset = unsigned(distance);
            return port.get();
        }
    }
    return nullptr;
}

void World::start_trace(const std::string& path, VcdRecorder::FailureReport report) {
    // Called before this function takes the lock, because std::mutex is not recursive and
    // stop_trace locks it too.
    stop_trace();
    const std::lock_guard lock(machine_lock());
    for (const auto& port : ports_) {
        if (!port->board()) continue;
        // Only the first port with a board is traced, and report is moved into its recorder.
        trace_ = std::make_unique<VcdRecorder>(path, port->board()->lines(), std::move(report));
        port->set_trace(trace_.get());
        return;
    }
    throw std::invalid_argument("no port carries a board to trace");
}

void World::stop_trace() {
    const std::lock_guard lock(machine_lock());
    // Every port's pointer is cleared before the recorder is destroyed.
    for (const auto& port : ports_) port->set_trace(nullptr);
    trace_.reset();
}

std::mutex& machine_lock() {
    static std::mutex lock;
    return lock;
}

namespace {

std::unique_ptr<World>& the_world() {
    static std::unique_ptr<World> world;
    return world;
}

// Buses on several threads may be the first to look for the world.
std::mutex& world_made() {
    static std::mutex lock;
    return lock;
}

}  // namespace

// build runs only on the first call; later calls ignore it and return the existing world.
World& process_world(WorldBuilder build) {
    const std::lock_guard lock(world_made());
    std::unique_ptr<World>& world = the_world();
    if (!world) world = build ? build() : std::make_unique<World>();
    return *world;
}

World& reset_process_world(std::string_view topology) {
    // The new world is built outside the lock, so a parse error throws before the old world is
    // touched. References returned earlier dangle once it is replaced.
    std::unique_ptr<World> fresh = std::make_unique<World>(topology);
    const std::lock_guard lock(world_made());
    the_world() = std::move(fresh);
    return *the_world();
}

}  // namespace sim
