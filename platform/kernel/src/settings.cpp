#include "vela/kernel/settings.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace vela::settings {
namespace {

std::optional<std::string> read(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace

void stop(std::string_view variable, std::string_view problem) {
    std::fprintf(stderr, "%.*s: %.*s\n", int(variable.size()), variable.data(), int(problem.size()),
                 problem.data());
    std::fflush(stderr);
    std::exit(2);
}

const kernel::OsIdentity& os() {
    auto value = read("VELA_OS");
    try {
        return kernel::os_identity_named(value.value_or("98se"));
    } catch (const std::invalid_argument& e) {
        stop("VELA_OS", e.what());
    }
}

Devices parse_devices(std::string_view text) {
    if (text == "hardware") return Devices::hardware;
    if (text == "virtual") return Devices::virtual_board;
    throw std::invalid_argument("unknown device set '" + std::string(text) +
                                "' (expected hardware or virtual)");
}

Devices devices() {
    auto value = read("VELA_DEVICES");
    try {
        return parse_devices(value.value_or("hardware"));
    } catch (const std::invalid_argument& e) {
        stop("VELA_DEVICES", e.what());
    }
}

std::optional<std::string> virtual_board() { return read("VELA_VIRTUAL_BOARD"); }

std::optional<std::string> trace_path() {
    auto value = read("VELA_TRACE");
    if (value && value->empty()) stop("VELA_TRACE", "empty path");
    return value;
}

std::string com_registry_path() {
    if (auto value = read("VELA_COM_REGISTRY")) {
        if (value->empty()) stop("VELA_COM_REGISTRY", "empty path");
        return *value;
    }
    if (auto data = read("XDG_DATA_HOME"); data && !data->empty())
        return *data + "/vela/com-registry";
    if (auto home = read("HOME"); home && !home->empty())
        return *home + "/.local/share/vela/com-registry";
    stop("VELA_COM_REGISTRY", "not set, and neither XDG_DATA_HOME nor HOME says where to keep it");
}

}  // namespace vela::settings
