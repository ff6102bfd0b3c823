#pragma once
// OS identity: GetVersionExA answers as the system named by VELA_OS did.

#include <cstdint>
#include <span>
#include <string_view>

extern "C" {

struct OSVERSIONINFOA {
    uint32_t dwOSVersionInfoSize;
    uint32_t dwMajorVersion;
    uint32_t dwMinorVersion;
    uint32_t dwBuildNumber;
    uint32_t dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148, "OSVERSIONINFOA is 148 bytes");

// Fills *info when its size field is 148; returns nonzero on success, as the Windows call.
// A malformed VELA_OS is thrown as vela::settings::SettingError: the platform's own callers
// (C++ all) hand it back to their clients, where a zeroed record would pass for a system.
int32_t GetVersionExA(OSVERSIONINFOA* info);
}

namespace vela::kernel {

inline constexpr uint32_t kPlatformWin9x = 1;
inline constexpr uint32_t kPlatformWinNT = 2;

struct OsIdentity {
    std::string_view name;  // the VELA_OS value
    uint32_t platform;
    uint32_t major;
    uint32_t minor;
    uint32_t build;  // as reported: 9x keeps major.minor in the high word
    std::string_view service_pack;
};

std::span<const OsIdentity> os_identities();

// The identity with that VELA_OS name; throws std::invalid_argument naming the bad value.
const OsIdentity& os_identity_named(std::string_view name);

// Makes GetVersionExA answer with `record` (nullptr: back to VELA_OS). For tests.
void substitute_version(const OSVERSIONINFOA* record);
// The same with the record that system reported. For tests and fuzz drivers.
void substitute_version(const OsIdentity& os);

}  // namespace vela::kernel
