#include "sim/world.h"

#include <stdexcept>

#include "sim/board.h"
#include "sim/eeprom.h"
#include "sim/host_bus.h"
#include "sim/i2c_adapter.h"
#include "sim/tmx7410.h"
#include "sim/topology.h"
#include "sim/vcd.h"

namespace sim {
namespace {

std::unique_ptr<VirtualPort> make_port(const PortSpec& spec, const Clock& clock) {
    std::unique_ptr<Board> board;
    if (spec.board) {
        board = std::make_unique<Board>(*spec.board);
        if (spec.chip) {
            auto chip = std::make_unique<Tmx7410>(*spec.chip, spec.revision, clock);
            for (const Stretch& silence : spec.silences) chip->add_silence(silence);
            board->add_device(std::move(chip));
        }
        if (spec.eeprom) board->add_device(std::make_unique<SerialEeprom>(*spec.eeprom, clock));
    }
    return std::make_unique<VirtualPort>(spec.base, std::move(board), spec.busy);
}

// The chip of a bus a controller drives, if the spec puts one there.
template <class Spec>
std::unique_ptr<Tmx7410> bus_chip(const Spec& spec, const Clock& clock) {
    if (!spec.chip) return nullptr;
    auto chip = std::make_unique<Tmx7410>(uint8_t(*spec.chip << 1), spec.revision, clock);
    for (const Stretch& silence : spec.silences) chip->add_silence(silence);
    return chip;
}

}  // namespace

World::World(std::string_view topology) {
    const Topology parsed = parse_topology(topology);
    topology_key_ = sim::topology_key(canonical_text(parsed));
    for (const PortSpec& spec : parsed.ports) ports_.push_back(make_port(spec, clock_));
    if (parsed.host) host_ = std::make_unique<HostBus>(parsed.host->base, bus_chip(*parsed.host, clock_));
    for (const AdapterSpec& spec : parsed.adapters)
        adapters_.push_back(std::make_unique<I2cAdapter>(spec.number, spec.name, spec.kind, bus_chip(spec, clock_)));
}

void World::share_state(const std::string& path, BoardStateFile::Start start, BoardStateFile::Report report) {
    std::vector<PersistentDevice*> devices;
    const auto add = [&](PersistentDevice* device) {
        if (device) devices.push_back(device);
    };
    for (const auto& port : ports_) {
        if (!port->board()) continue;
        add(port->board()->chip());
        add(port->board()->eeprom());
    }
    if (host_) add(host_->chip());
    for (const auto& adapter : adapters_) add(adapter->chip());
    for (PersistentDevice* device : devices) device->share(nullptr);
    state_.reset();
    state_ = std::make_unique<BoardStateFile>(path, topology_key_, devices, start, std::move(report));
    for (PersistentDevice* device : devices) device->share(state_.get());
}

I2cAdapter* World::adapter_numbered(int number) {
    for (const auto& adapter : adapters_)
        if (adapter->number() == number) return adapter.get();
    return nullptr;
}

World::~World() {
    stop_trace();
}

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
    stop_trace();
    for (const auto& port : ports_) {
        if (!port->board()) continue;
        trace_ = std::make_unique<VcdRecorder>(path, port->board()->lines(), std::move(report));
        port->set_trace(trace_.get());
        return;
    }
    throw std::invalid_argument("no port carries a board to trace");
}

void World::stop_trace() {
    for (const auto& port : ports_) port->set_trace(nullptr);
    trace_.reset();
}

namespace {

std::unique_ptr<World>& the_world() {
    static std::unique_ptr<World> world;
    return world;
}

}  // namespace

World& process_world(WorldBuilder build) {
    std::unique_ptr<World>& world = the_world();
    if (!world) world = build ? build() : std::make_unique<World>();
    return *world;
}

World& reset_process_world(std::string_view topology) {
    std::unique_ptr<World> fresh = std::make_unique<World>(topology);
    the_world() = std::move(fresh);
    return *the_world();
}

}  // namespace sim
