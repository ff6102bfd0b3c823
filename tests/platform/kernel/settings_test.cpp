#include <gtest/gtest.h>

#include <cstdlib>

#include "vela/kernel/settings.h"

namespace {

using vela::settings::Devices;

TEST(Settings, DeviceSetNames) {
    EXPECT_EQ(vela::settings::parse_devices("hardware"), Devices::hardware);
    EXPECT_EQ(vela::settings::parse_devices("virtual"), Devices::virtual_board);
    for (const char* bad : {"", "Virtual", "sim", "virtual "}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(vela::settings::parse_devices(bad), std::invalid_argument);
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        EXPECT_EXIT(
            {
                setenv(c.variable, c.value, 1);
                vela::settings::os();
                vela::settings::devices();
                vela::settings::trace_path();
                std::exit(0);
            },
            testing::ExitedWithCode(2), c.message);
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

}  // namespace
