#include "vela/virtual_world.h"

#include <optional>
#include <string>

#include "sim/topology.h"
#include "sim/vcd.h"
#include "vela/kernel/settings.h"

namespace vela {
namespace {

std::unique_ptr<sim::World> world_from_settings() {
    const std::optional<std::string> topology = settings::virtual_board();
    std::unique_ptr<sim::World> world;
    try {
        world = std::make_unique<sim::World>(topology ? std::string_view(*topology) : sim::kDefaultTopology);
    } catch (const sim::TopologyError& e) {
        settings::stop("VELA_VIRTUAL_BOARD", e.what());
    }
    if (const std::optional<std::string> path = settings::trace_path()) {
        // A trace is an aid: one that cannot go on is reported and the process goes on. Only a
        // path that cannot be opened at all is a mistake in the setting.
        const auto report = [](const std::string& problem) { settings::warn("VELA_TRACE", problem); };
        try {
            world->start_trace(*path, report);
        } catch (const sim::TraceRefused& e) {
            report(e.what());
        } catch (const std::exception& e) {
            settings::stop("VELA_TRACE", e.what());
        }
    }
    return world;
}

}  // namespace

sim::World& virtual_world() { return sim::process_world(world_from_settings); }

}  // namespace vela
