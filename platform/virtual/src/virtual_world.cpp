#include "vela/virtual_world.h"

#include <optional>
#include <string>

#include "sim/board_state_file.h"
#include "sim/topology.h"
#include "sim/vcd.h"
#include "vela/board_state_path.h"
#include "vela/kernel/settings.h"

namespace vela {
namespace {

// One board per user session and topology, as one real board would be, unless the process
// asks for its own.
void share_board(sim::World& world) {
    const settings::VirtualState state = settings::virtual_state();
    if (state == settings::VirtualState::private_board) return;
    const auto report = [](const std::string& problem) { settings::warn("VELA_VIRTUAL_STATE", problem); };
    const auto start = state == settings::VirtualState::reset ? sim::BoardStateFile::Start::reset
                                                              : sim::BoardStateFile::Start::join;
    try {
        world.share_state(shared_state_path(shared_state_folder(), world.topology_key()), start, report);
    } catch (const std::runtime_error& e) {
        throw settings::SettingError(
            "VELA_VIRTUAL_STATE", std::string(e.what()) + " (VELA_VIRTUAL_STATE=private gives this process a board of its own)");
    }
}

std::unique_ptr<sim::World> world_from_settings() {
    const std::optional<std::string> topology = settings::virtual_board();
    std::unique_ptr<sim::World> world;
    try {
        world = std::make_unique<sim::World>(topology ? std::string_view(*topology) : sim::kDefaultTopology);
    } catch (const sim::TopologyError& e) {
        throw settings::SettingError("VELA_VIRTUAL_BOARD", e.what());
    }
    share_board(*world);
    if (const std::optional<std::string> path = settings::trace_path()) {
        // A trace is an aid: one that cannot go on is reported and the process goes on. Only a
        // path that cannot be opened at all is a mistake in the setting.
        const auto report = [](const std::string& problem) { settings::warn("VELA_TRACE", problem); };
        try {
            world->start_trace(*path, report);
        } catch (const sim::TraceRefused& e) {
            report(e.what());
        } catch (const std::exception& e) {
            throw settings::SettingError("VELA_TRACE", e.what());
        }
    }
    return world;
}

}  // namespace

sim::World& virtual_world() { return sim::process_world(world_from_settings); }

}  // namespace vela
