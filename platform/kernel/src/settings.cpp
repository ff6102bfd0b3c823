/*
 * Reads the platform's settings from environment variables on each call, with no caching, and
 * turns a bad value into a SettingError whose text starts with the variable's name. Parsing
 * helpers throw std::invalid_argument, and each accessor catches it and rethrows it as a
 * SettingError for its variable. An unset variable falls back to a default: "98se" for VELA_OS,
 * hardware for VELA_DEVICES and shared for VELA_VIRTUAL_STATE. warn writes one-line messages to
 * stderr. devices() warns once per process when virtual-only settings are set while the hardware
 * is chosen.
 */
#include "vela/kernel/settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace vela::settings {
namespace {

// Answers nullopt only for an unset variable; a variable set to nothing comes back as an empty
// string, which some callers reject rather than default.
std::optional<std::string> read(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value) return std::nullopt;
    return std::string(value);
}

// Every line stays one line whatever a problem text echoes: values are quoted() where they
// are echoed, and this catches a control character that came some other way.
std::string one_line(std::string_view text) {
    std::string line;
    for (const char c : text) {
        // Bytes below 0x20 and DEL become a four-character escape, so a newline (0x0A) is written
        // as \x0a; bytes of 0x80 and above pass through unchanged.
        if (uint8_t(c) < 0x20 || c == 0x7F) {
            // Five bytes hold a backslash, an x, two hex digits and the terminator.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", uint8_t(c));
            line += escape;
        } else {
            line += c;
        }
    }
    return line;
}

// For example, message("VELA_OS", "bad") gives "VELA_OS: bad"; only the problem text is escaped.
std::string message(std::string_view variable, std::string_view problem) {
    return std::string(variable) + ": " + one_line(problem);
}

// A setting meant for the virtual devices, set while the hardware is used.
void warn_unused_virtual_settings() {
    // Only the presence of these variables is checked here, not their values.
    for (const char* variable : {"VELA_VIRTUAL_BOARD", "VELA_TRACE"})
        if (read(variable)) warn(variable, "ignored: it only applies with VELA_DEVICES=virtual");
}

}  // namespace

// Each warning is one line on stderr, flushed straight away.
void warn(std::string_view variable, std::string_view problem) {
    std::fprintf(stderr, "%s\n", message(variable, problem).c_str());
    std::fflush(stderr);
}

// what() carries the composed "variable: problem" text, while variable_ keeps the bare name.
SettingError::SettingError(std::string_view variable, std::string_view problem)
    : std::runtime_error(message(variable, problem)), variable_(variable) {}

// Out of line: its type information lives in this library alone, so every library that
// catches it by type sees the same type.
SettingError::~SettingError() = default;

// An unset VELA_OS means "98se"; an unknown name fails in os_identity_named, and its text, which
// lists the known names, becomes the SettingError's problem.
const kernel::OsIdentity& os() {
    auto value = read("VELA_OS");
    try {
        return kernel::os_identity_named(value.value_or("98se"));
    } catch (const std::invalid_argument& e) {
        throw SettingError("VELA_OS", e.what());
    }
}

Devices parse_devices(std::string_view text) {
    if (text == "hardware") return Devices::hardware;
    if (text == "virtual") return Devices::virtual_board;
    throw std::invalid_argument("unknown device set " + quoted(text) + " (expected hardware or virtual)");
}

Devices devices() {
    auto value = read("VELA_DEVICES");
    Devices chosen = Devices::hardware;
    try {
        // Only an unset variable gets the default; an empty value matches neither name and throws.
        chosen = parse_devices(value.value_or("hardware"));
    } catch (const std::invalid_argument& e) {
        throw SettingError("VELA_DEVICES", e.what());
    }
    // Once per process: both device services ask.
    static std::once_flag warned;
    // A value that fails to parse throws before this line, so the warning can still come from a
    // later successful call.
    if (chosen == Devices::hardware) std::call_once(warned, warn_unused_virtual_settings);
    return chosen;
}

// Returned unchecked, so an empty value comes back as is.
std::optional<std::string> virtual_board() { return read("VELA_VIRTUAL_BOARD"); }

std::optional<std::string> trace_path() {
    auto value = read("VELA_TRACE");
    // Set but empty is an error, while unset simply means no trace file.
    if (value && value->empty()) throw SettingError("VELA_TRACE", "empty path (name a file to record into, or unset it)");
    return value;
}

VirtualState parse_virtual_state(std::string_view text) {
    if (text == "shared") return VirtualState::shared;
    if (text == "private") return VirtualState::private_board;
    if (text == "reset") return VirtualState::reset;
    throw std::invalid_argument("unknown board state " + quoted(text) + " (expected shared, private or reset)");
}

VirtualState virtual_state() {
    try {
        // As with VELA_DEVICES, an empty value is an error rather than "shared".
        return parse_virtual_state(read("VELA_VIRTUAL_STATE").value_or("shared"));
    } catch (const std::invalid_argument& e) {
        throw SettingError("VELA_VIRTUAL_STATE", e.what());
    }
}

std::optional<std::string> runtime_dir() {
    auto value = read("XDG_RUNTIME_DIR");
    // A relative or empty directory is treated as if the variable were unset.
    if (!value || !value->starts_with('/')) return std::nullopt;
    return value;
}

std::string com_registry_path() {
    // The lookup order is the override, then XDG_DATA_HOME, then HOME. For example, with only
    // HOME=/home/u set, the result is /home/u/.local/share/vela/com-registry. An empty override is
    // rejected, whereas an empty XDG_DATA_HOME or HOME is skipped.
    if (auto value = read("VELA_COM_REGISTRY")) {
        if (value->empty()) throw SettingError("VELA_COM_REGISTRY", "empty path (name a file, or unset it for the default)");
        return *value;
    }
    if (auto data = read("XDG_DATA_HOME"); data && !data->empty())
        return *data + "/vela/com-registry";
    if (auto home = read("HOME"); home && !home->empty())
        return *home + "/.local/share/vela/com-registry";
    throw SettingError("VELA_COM_REGISTRY", "not set, and neither XDG_DATA_HOME nor HOME says where to keep it");
}

std::string com_system_registry_path() {
    auto value = read("VELA_COM_SYSTEM_REGISTRY");
    // When unset, the value is the macro VELA_DEFAULT_SYSTEM_COM_REGISTRY; when set but empty, it
    // is rejected rather than defaulted.
    if (!value) return VELA_DEFAULT_SYSTEM_COM_REGISTRY;
    if (value->empty()) throw SettingError("VELA_COM_SYSTEM_REGISTRY", "empty path (name a file, or unset it for the default)");
    return *value;
}

}  // namespace vela::settings
