#include "port/port_state.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "port/checked.h"
#include "port/port_service.h"

namespace vela::comlib {

PortState& port_state() {
    static PortState state;
    return state;
}

bool ClaimPort() {
    PortState& s = port_state();
    if (s.PortCount == 0) {
        s.PortClaimed = false;
        return false;
    }
    if (s.ClaimNotNeeded) {
        s.PortClaimed = true;
        return true;
    }
    const int16_t answer = ClaimPortNumber(uint8_t(s.PortAddressIndex + 1));
    s.PortClaimed = true;  // marked even when refused, so the next claim releases first
    return answer != 0;
}

void ReleasePort() {
    PortState& s = port_state();
    if (s.PortClaimed && !s.ClaimNotNeeded) {
        try {
            port_service().ReleaseParallelPort(s.PortAddressIndex + 1);
        } catch (const std::exception&) {
            // a release the service cannot take changes nothing for the caller
        }
    }
    s.PortClaimed = false;
}

// A port the service cannot open, or a setting it cannot use, is the caller's error: treated
// as refused, every access would skip and read 0 while the operation reported success. A
// missing service still counts as refused.
int16_t ClaimPortNumber(uint8_t port_number) {
    if (port_state().PortClaimed) ReleasePort();
    try {
        return port_service().ClaimParallelPort(port_number, -1);
    } catch (const com::Error& e) {
        if (e.code() == CTL_E_DEVICEIOERROR || e.code() == E_BAD_ENVIRONMENT) throw;
        return 0;
    }
}

void SelectPortByAddress(int16_t address) {
    PortState& s = port_state();
    if (s.PortCount == 0) {
        s.PortClaimed = false;
        return;
    }
    for (int port = 1; port <= s.PortCount; ++port) {
        ParallelPortInfo info{12, 0, 0};
        if (port_service().GetParallelPortInfo(port, info) && info.base_address >= 0 && info.base_address <= 0xFFFF &&
            to_io_address(info.base_address) == address) {
            s.PortAddressIndex = uint8_t(port - 1);
            s.PortAddress = address;
            return;
        }
    }
}

std::string OsBuildNumberText() {
    PortState& s = port_state();
    s.OsVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    GetVersionExA(&s.OsVersion);
    const uint32_t build = s.OsVersion.dwBuildNumber;
    switch (s.OsVersion.dwPlatformId) {
        case kernel::kPlatformWin9x: s.OsBuildText = std::to_string(build & 4095); break;
        case kernel::kPlatformWinNT: s.OsBuildText = std::to_string(build); break;
        case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
            s.OsBuildText = "Unrecognised Build Number (" + std::to_string(build) + ")";
            break;
        default: break;  // an unknown platform leaves the last text in place
    }
    return s.OsBuildText;
}

std::optional<int16_t> reported_port_base(int port) {
    ParallelPortInfo info{12, 0, 0};
    if (!port_service().GetParallelPortInfo(port, info)) return std::nullopt;
    if (info.base_address < 0 || info.base_address > 0xFFFF) {
        char text[128];
        std::snprintf(text, sizeof text, "Overflow: parallel port %d reports I/O address 0x%X, beyond 0xFFFF", port,
                      unsigned(info.base_address));
        throw com::Error(CTL_E_OVERFLOW, text);
    }
    return to_io_address(info.base_address);
}

// A port whose base no 16-bit address can hold keeps 0 in the table and fails when it is
// selected; the other ports, and the root object with its host SMBus, stay usable.
void take_port_inventory() {
    PortState& s = port_state();
    s.ClaimNotNeeded = build_needs_no_claim(OsBuildNumberText());
    s.PortCount = port_service().GetParallelPortCount();
    s.PortsBeyondIoSpace.clear();
    if (s.PortCount == 0) return;
    auto base_of = [&s](int port, int16_t& base) {
        try {
            if (const auto reported = reported_port_base(port)) base = *reported;
        } catch (const com::Error& e) {
            if (e.code() != CTL_E_OVERFLOW) throw;
            s.PortsBeyondIoSpace.insert(uint8_t(port));
        }
    };
    base_of(1, s.PortAddress);
    s.PortAddresses.assign(s.PortCount, 0);
    for (int port = 1; port <= s.PortCount; ++port) base_of(port, s.PortAddresses[std::size_t(port - 1)]);
}

bool build_needs_no_claim(std::string_view build_text) {
    int64_t build = 0;
    if (!build_text.empty()) {
        auto [end, error] = std::from_chars(build_text.data(), build_text.data() + build_text.size(), build);
        if (error == std::errc::result_out_of_range) com::raise_overflow();
        if (error != std::errc() || end != build_text.data() + build_text.size()) com::raise_type_mismatch();
    }
    static constexpr std::array kBuildsWithoutClaim{950, 1111, 1998, 2222, 3000};
    const int16_t number = to_short(build);
    return std::find(kBuildsWithoutClaim.begin(), kBuildsWithoutClaim.end(), number) != kBuildsWithoutClaim.end();
}

}  // namespace vela::comlib
