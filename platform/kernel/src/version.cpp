/*
 * Implements GetVersionExA over a fixed table of system identities. The record callers see is an
 * explicit substitute when substitute_version has set one. Otherwise it is the record for the
 * system named by VELA_OS, built on the first call and kept for the rest of the process.
 * os_identity_named looks up table entries by name and, for an unknown name, throws
 * invalid_argument listing every known name.
 */
#include "vela/kernel/version.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "vela/kernel/settings.h"

namespace vela::kernel {
namespace {

// What each system reported; the 9x family carries major.minor in the build's high word.
constexpr std::array kIdentities{
    OsIdentity{"95", kPlatformWin9x, 4, 0, 0x040003B6, ""},
    OsIdentity{"95osr2", kPlatformWin9x, 4, 0, 0x04000457, " B"},
    OsIdentity{"98", kPlatformWin9x, 4, 10, 0x040A07CE, " "},
    OsIdentity{"98se", kPlatformWin9x, 4, 10, 0x040A08AE, " A "},
    OsIdentity{"me", kPlatformWin9x, 4, 90, 0x045A0BB8, " "},
    OsIdentity{"nt4", kPlatformWinNT, 4, 0, 1381, "Service Pack 6"},
    OsIdentity{"2000", kPlatformWinNT, 5, 0, 2195, "Service Pack 4"},
    OsIdentity{"xp", kPlatformWinNT, 5, 1, 2600, "Service Pack 3"},
};

// The record starts zeroed, so copying service_pack without its terminator still leaves a
// terminated string.
OSVERSIONINFOA record_of(const OsIdentity& os) {
    OSVERSIONINFOA r{};
    r.dwOSVersionInfoSize = sizeof r;
    r.dwMajorVersion = os.major;
    r.dwMinorVersion = os.minor;
    r.dwBuildNumber = os.build;
    r.dwPlatformId = os.platform;
    std::memcpy(r.szCSDVersion, os.service_pack.data(), os.service_pack.size());
    return r;
}

// A function-local static, so it exists before its first use; an empty value means no substitute.
std::optional<OSVERSIONINFOA>& substitute() {
    static std::optional<OSVERSIONINFOA> record;
    return record;
}

}  // namespace

std::span<const OsIdentity> os_identities() { return kIdentities; }

const OsIdentity& os_identity_named(std::string_view name) {
    auto it = std::find_if(kIdentities.begin(), kIdentities.end(),
                           [&](const OsIdentity& os) { return os.name == name; });
    if (it != kIdentities.end()) return *it;
    std::string known;
    // With the table above, this gives "95, 95osr2, 98, 98se, me, nt4, 2000, xp".
    for (const auto& os : kIdentities) known += (known.empty() ? "" : ", ") + std::string(os.name);
    throw std::invalid_argument("unknown system " + vela::settings::quoted(name) + " (expected one of " +
                                known + ")");
}

void substitute_version(const OsIdentity& os) {
    // The pointer overload copies the record into the substitute, so this local may go out of
    // scope.
    const OSVERSIONINFOA record = record_of(os);
    substitute_version(&record);
}

void substitute_version(const OSVERSIONINFOA* record) {
    // Null clears the substitute, and GetVersionExA goes back to the record chosen by VELA_OS.
    if (record)
        substitute() = *record;
    else
        substitute().reset();
}

}  // namespace vela::kernel

extern "C" int32_t GetVersionExA(OSVERSIONINFOA* info) {
    using namespace vela::kernel;
    // The caller's size field must equal sizeof(OSVERSIONINFOA) exactly; any other value answers 0
    // and leaves info untouched.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return 0;
    // Initialized on the first call. If VELA_OS is bad, the SettingError leaves this call and the
    // static stays uninitialized, so the next call reads the setting again.
    static const OSVERSIONINFOA from_setting = record_of(vela::settings::os());
    *info = substitute() ? *substitute() : from_setting;
    // The size field is set again after the whole struct has been overwritten.
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    return 1;
}
