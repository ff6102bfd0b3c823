#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "vela/kernel/settings.h"

namespace {

using vela::settings::Devices;

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

TEST(Settings, DeviceSetNames) {
    EXPECT_EQ(vela::settings::parse_devices("hardware"), Devices::hardware);
    EXPECT_EQ(vela::settings::parse_devices("virtual"), Devices::virtual_board);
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

// A malformed setting stops the process with a message naming the variable and the bad part.
TEST(SettingsDeathTest, MalformedValuesStopWithTheirName) {
    struct Case {
        const char* variable;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"VELA_OS", "win7", "VELA_OS: unknown system 'win7'"},
        {"VELA_DEVICES", "usb", "VELA_DEVICES: unknown device set 'usb'"},
        {"VELA_TRACE", "", "VELA_TRACE: empty path"},
        {"VELA_COM_SYSTEM_REGISTRY", "", "VELA_COM_SYSTEM_REGISTRY: empty path"},
        {"VELA_VIRTUAL_STATE", "fresh", "VELA_VIRTUAL_STATE: unknown board state 'fresh' \\(expected shared, private or reset\\)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        EXPECT_EXIT(
            {
                setenv(c.variable, c.value, 1);
                vela::settings::os();
                vela::settings::devices();
                vela::settings::trace_path();
                vela::settings::com_system_registry_path();
                vela::settings::virtual_state();
                std::exit(0);
            },
            testing::ExitedWithCode(2), c.message);
    }
}

// What a message echoes of a value cannot move a terminal's cursor, split the line, or run on.
TEST(Settings, EchoedValuesAreEscapedAndCut) {
    struct Case {
        std::string value;
        std::string shown;
    };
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

// The messages a bad setting stops with echo the value escaped and cut.
TEST(SettingsDeathTest, StopMessagesEchoValuesEscaped) {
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
        EXPECT_EXIT(
            {
                setenv(c.variable, c.value.c_str(), 1);
                vela::settings::os();
                vela::settings::devices();
                std::exit(0);
            },
            testing::ExitedWithCode(2), testing::HasSubstr(c.message));
    }
}

// A program with windows shows the stop too; the process still ends with code 2.
TEST(SettingsDeathTest, StopCallsTheInstalledHookWithTheMessage) {
    EXPECT_EXIT(
        {
            static int calls = 0;
            vela::settings::set_stop_hook(
                [](const std::string& message, void* context) {
                    std::fprintf(stderr, "hook %d: [%s] %s\n", ++calls, message.c_str(),
                                 static_cast<const char*>(context));
                    vela::settings::stop("VELA_OS", "again");  // a stop inside the hook ends at once
                },
                const_cast<char*>("context"));
            vela::settings::stop("VELA_DEVICES", "bad\x1b");
        },
        testing::ExitedWithCode(2),
        testing::EndsWith("VELA_DEVICES: bad\\x1b\nhook 1: [VELA_DEVICES: bad\\x1b] context\nVELA_OS: again\n"));
}

// Settings for the virtual devices do nothing with the hardware; the first use says so, once.
TEST(SettingsDeathTest, VirtualSettingsWithHardwareAreReportedOnce) {
    struct Case {
        const char* devices;  // null: unset
        const char* board;
        const char* trace;
        const char* said;
    };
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
    unsetenv("VELA_COM_REGISTRY");
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(vela::settings::com_registry_path(), "/tmp/xdg/vela/com-registry");
    setenv("VELA_COM_REGISTRY", "/tmp/reg", 1);
    EXPECT_EQ(vela::settings::com_registry_path(), "/tmp/reg");
    unsetenv("VELA_COM_REGISTRY");
}

TEST(Settings, SystemRegistryPathIsTheInstallationsUnlessSet) {
    const char* previous = std::getenv("VELA_COM_SYSTEM_REGISTRY");
    const std::string kept = previous ? previous : "";
    setenv("VELA_COM_SYSTEM_REGISTRY", "/srv/vela/registry", 1);
    EXPECT_EQ(vela::settings::com_system_registry_path(), "/srv/vela/registry");
    unsetenv("VELA_COM_SYSTEM_REGISTRY");
    const std::string installed = vela::settings::com_system_registry_path();
    EXPECT_TRUE(installed.starts_with("/") && installed.ends_with("/lib/tmx7410-eval/com-registry")) << installed;
    if (previous) setenv("VELA_COM_SYSTEM_REGISTRY", kept.c_str(), 1);
}

}  // namespace
