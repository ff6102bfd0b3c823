/*
 * Tests the settings read from the environment: the names of device sets and board states,
 * XDG_RUNTIME_DIR, errors for malformed variables, how values are echoed in messages, warnings
 * about virtual-only variables under hardware, and the two registry paths. Tests change the
 * process environment directly. ScopedVariable puts one variable back when its scope ends, while
 * other tests unset or restore variables by hand. The death test runs each case in a child
 * process, so its report-once state and environment changes start fresh every time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "vela/kernel/settings.h"

namespace {

using vela::settings::Devices;

// Concatenates text the given number of times. It builds the expected escaped form of long inputs.
std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

TEST(Settings, DeviceSetNames) {
    EXPECT_EQ(vela::settings::parse_devices("hardware"), Devices::hardware);
    EXPECT_EQ(vela::settings::parse_devices("virtual"), Devices::virtual_board);
    // Names must match exactly: different case, a trailing space or an empty string throws
    // invalid_argument.
    for (const char* bad : {"", "Virtual", "sim", "virtual "}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(vela::settings::parse_devices(bad), std::invalid_argument);
    }
}

TEST(Settings, BoardStateNames) {
    using vela::settings::VirtualState;
    EXPECT_EQ(vela::settings::parse_virtual_state("shared"), VirtualState::shared);
    EXPECT_EQ(vela::settings::parse_virtual_state("private"), VirtualState::private_board);
    EXPECT_EQ(vela::settings::parse_virtual_state("reset"), VirtualState::reset);
    for (const char* bad : {"", "Shared", "own", "reset "}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(vela::settings::parse_virtual_state(bad), std::invalid_argument);
    }
}

// Only an absolute path is a runtime folder; anything else leaves the choice to the fallback.
TEST(Settings, RuntimeFolderIsAnAbsolutePath) {
    const struct {
        const char* value;
        std::optional<std::string> folder;
    } cases[] = {{"/run/user/1000", "/run/user/1000"}, {"", std::nullopt}, {"run/user", std::nullopt}, {nullptr, std::nullopt}};
    for (const auto& c : cases) {
        c.value ? setenv("XDG_RUNTIME_DIR", c.value, 1) : unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(vela::settings::runtime_dir(), c.folder) << (c.value ? c.value : "unset");
    }
}

// Sets a variable for one scope and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* variable, const std::string& value) : variable_(variable) {
        // A later setenv may invalidate the pointer getenv returned, so the old value is copied
        // before the variable is overwritten.
        if (const char* kept = std::getenv(variable)) kept_ = kept;
        setenv(variable, value.c_str(), 1);
    }
    // A variable that was unset before is unset again, not set to an empty string.
    ~ScopedVariable() { kept_ ? setenv(variable_, kept_->c_str(), 1) : unsetenv(variable_); }
    // Copying is deleted because two copies would both restore the variable.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* variable_;
    std::optional<std::string> kept_;
};

// Every accessor of the settings at once: the first malformed one throws.
void read_every_setting() {
    // Each case breaks one variable, so the accessor that reads it throws. The other accessors
    // must read their current values without error.
    vela::settings::os();
    vela::settings::devices();
    vela::settings::trace_path();
    vela::settings::com_system_registry_path();
    vela::settings::virtual_state();
}

// A malformed setting is an error naming the variable and the bad part, thrown to the caller:
// the process goes on, and the same setting mended reads as any other.
TEST(Settings, MalformedValuesAreErrorsNamingTheVariable) {
    struct Case {
        const char* variable;
        const char* value;
        const char* message;
        const char* mended;
    };
    // An empty path is malformed, and names are checked against the known ones. Each mended value
    // must then read cleanly, showing that no state from the failure sticks.
    const Case cases[] = {
        {"VELA_OS", "win7", "VELA_OS: unknown system 'win7'", "98se"},
        {"VELA_DEVICES", "usb", "VELA_DEVICES: unknown device set 'usb'", "virtual"},
        {"VELA_TRACE", "", "VELA_TRACE: empty path", "/tmp/bus.vcd"},
        {"VELA_COM_SYSTEM_REGISTRY", "", "VELA_COM_SYSTEM_REGISTRY: empty path", "/tmp/registry"},
        {"VELA_VIRTUAL_STATE", "fresh", "VELA_VIRTUAL_STATE: unknown board state 'fresh' (expected shared, private or reset)",
         "private"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        {
            // This inner block ends before mended is built. The old value is therefore back before
            // mended sets its own, and mended restores it again at the end of the pass.
            const ScopedVariable bad(c.variable, c.value);
            try {
                read_every_setting();
                ADD_FAILURE() << "no error";
            } catch (const vela::settings::SettingError& e) {
                // StartsWith is used because a message may go on, for example with the expected
                // names.
                EXPECT_THAT(e.what(), testing::StartsWith(c.message));
                EXPECT_EQ(e.variable(), c.variable);
            }
        }
        const ScopedVariable mended(c.variable, c.mended);
        EXPECT_NO_THROW(read_every_setting());
    }
}

// What a message echoes of a value cannot move a terminal's cursor, split the line, or run on.
TEST(Settings, EchoedValuesAreEscapedAndCut) {
    struct Case {
        std::string value;
        std::string shown;
    };
    // Control bytes, DEL, backslash, C1 controls and bytes that are not UTF-8 become escapes,
    // while valid UTF-8 text is kept. The cut is counted in shown characters: 201 bytes show 200
    // and add "(201 bytes)", and 5000 newlines show 100 escapes of two characters each.
    const Case cases[] = {
        {"98se", "'98se'"},
        {"", "''"},
        {"\x1b[2J", "'\\x1b[2J'"},
        {"a\nb\tc\r", "'a\\nb\\tc\\r'"},
        {std::string("nul\0here", 8), "'nul\\x00here'"},
        {"del\x7f", "'del\\x7f'"},
        {"back\\slash", "'back\\\\slash'"},
        {"caf\xc3\xa9 \xe2\x82\xac", "'caf\xc3\xa9 \xe2\x82\xac'"},  // UTF-8 stays as it is
        {"\xc2\x9b" "2J", "'\\xc2\\x9b2J'"},                           // a C1 control (CSI)
        {"\xff\xc3", "'\\xff\\xc3'"},                                  // not UTF-8
        {std::string(200, 'a'), "'" + std::string(200, 'a') + "'"},
        {std::string(201, 'a'), "'" + std::string(200, 'a') + "...' (201 bytes)"},
        {std::string(5000, '\n'), "'" + repeated("\\n", 100) + "...' (5000 bytes)"},  // 200 characters shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(vela::settings::quoted(c.value), c.shown);
    }
}

// The lines of a bad setting echo the value escaped and cut, and stay one line whatever a
// problem text holds.
TEST(Settings, ErrorLinesEchoValuesEscaped) {
    struct Case {
        const char* variable;
        std::string value;
        std::string message;
    };
    const Case cases[] = {
        {"VELA_OS", "\x1b[2J", "VELA_OS: unknown system '\\x1b[2J' (expected one of"},
        {"VELA_DEVICES", "virtual\nVELA_OS: fine", "VELA_DEVICES: unknown device set 'virtual\\nVELA_OS: fine' (expected"},
        {"VELA_OS", std::string(300, 'x'), "VELA_OS: unknown system '" + std::string(200, 'x') + "...' (300 bytes) (expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        const ScopedVariable bad(c.variable, c.value);
        try {
            // Both accessors are called because the cases break either one.
            vela::settings::os();
            vela::settings::devices();
            ADD_FAILURE() << "no error";
        } catch (const vela::settings::SettingError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.message));
        }
    }
    // The constructor escapes the problem text too. Here ESC becomes \x1b and the newline becomes
    // \x0a rather than the \n that quoted uses.
    const vela::settings::SettingError raw("VELA_DEVICES", "bad\x1b\nnext");
    EXPECT_STREQ(raw.what(), "VELA_DEVICES: bad\\x1b\\x0anext");
}

// Settings for the virtual devices do nothing with the hardware; the first use says so, once.
TEST(SettingsDeathTest, VirtualSettingsWithHardwareAreReportedOnce) {
    struct Case {
        const char* devices;  // null: unset
        const char* board;
        const char* trace;
        const char* said;
    };
    // An unset VELA_DEVICES warns like hardware does, and an empty VELA_VIRTUAL_BOARD counts as
    // set. Under hardware, each virtual-only variable gets one line, board before trace. With
    // virtual devices, or with nothing set, no line is printed.
    const Case cases[] = {
        {"hardware", nullptr, "bus.vcd",
         "VELA_TRACE: ignored: it only applies with VELA_DEVICES=virtual\n"},
        {nullptr, "port 0x378", nullptr,
         "VELA_VIRTUAL_BOARD: ignored: it only applies with VELA_DEVICES=virtual\n"},
        {"hardware", "", "bus.vcd",
         "VELA_VIRTUAL_BOARD: ignored: it only applies with VELA_DEVICES=virtual\n"
         "VELA_TRACE: ignored: it only applies with VELA_DEVICES=virtual\n"},
        {"hardware", nullptr, nullptr, ""},
        {"virtual", "port 0x378", "bus.vcd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.devices ? c.devices : "unset") << " " << c.said);
        // Each block runs in a child process, so the report-once state and the environment changes
        // never reach the parent or the next case.
        EXPECT_EXIT(
            {
                const auto set = [](const char* variable, const char* value) {
                    value ? setenv(variable, value, 1) : unsetenv(variable);
                };
                set("VELA_DEVICES", c.devices);
                set("VELA_VIRTUAL_BOARD", c.board);
                set("VELA_TRACE", c.trace);
                vela::settings::devices();
                vela::settings::devices();  // the second service's first call
                std::fprintf(stderr, "end\n");
                std::exit(0);
            },
            testing::ExitedWithCode(0), testing::EndsWith(std::string(c.said) + "end\n"));
    }
}

TEST(Settings, RegistryPathFollowsXdgDataHome) {
    // The override is removed first so that XDG_DATA_HOME decides the path. Once VELA_COM_REGISTRY
    // is set, it wins.
    unsetenv("VELA_COM_REGISTRY");
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(vela::settings::com_registry_path(), "/tmp/xdg/vela/com-registry");
    setenv("VELA_COM_REGISTRY", "/tmp/reg", 1);
    EXPECT_EQ(vela::settings::com_registry_path(), "/tmp/reg");
    unsetenv("VELA_COM_REGISTRY");
}

TEST(Settings, SystemRegistryPathIsTheInstallationsUnlessSet) {
    const char* previous = std::getenv("VELA_COM_SYSTEM_REGISTRY");
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    const std::string kept = previous ? previous : "";
    setenv("VELA_COM_SYSTEM_REGISTRY", "/srv/vela/registry", 1);
    EXPECT_EQ(vela::settings::com_system_registry_path(), "/srv/vela/registry");
    unsetenv("VELA_COM_SYSTEM_REGISTRY");
    const std::string installed = vela::settings::com_system_registry_path();
    // Unset, the path is absolute and ends in the installation's lib/tmx7410-eval/com-registry,
    // whatever prefix comes before it.
    EXPECT_TRUE(installed.starts_with("/") && installed.ends_with("/lib/tmx7410-eval/com-registry")) << installed;
    // The variable is restored only if it was set before; otherwise it is left unset.
    if (previous) setenv("VELA_COM_SYSTEM_REGISTRY", kept.c_str(), 1);
}

}  // namespace
