/*
 * Creates the OsInfo component, reads its build number as a decimal and checks it against fixed
 * build lists that decide SMBus access and the Windows 95 case.
 */
#include "search/os_build.h"

#include <QString>
#include <algorithm>
#include <array>
#include <stdexcept>

#include "chip/link_error.h"
#include "vela/com/activation.h"
#include "vela/com/bstr.h"

namespace evalapp::search {

namespace {
// Every build here is also in kSmbusBuilds, so is_windows_95 implies smbus_offered.
constexpr std::array<long, 2> kWindows95Builds = {950, 1111};
constexpr std::array<long, 5> kSmbusBuilds = {950, 1111, 1998, 2222, 3000};  // 95, 98, ME

template <std::size_t N>
bool among(const std::array<long, N>& builds, long build) {
    return std::find(builds.begin(), builds.end(), build) != builds.end();
}
}  // namespace

vela::com::ComPtr<_OsInfo> create_os_info() {
    vela::com::ComPtr<_OsInfo> os_info;
    chip::check(CoCreateInstance(vela::osinfo::CLSID_OsInfo, nullptr, CLSCTX_INPROC_SERVER, _OsInfo::kIids[0],
                                 reinterpret_cast<void**>(os_info.put())),
                "Creating OsInfo");
    return os_info;
}

long read_build_number(_OsInfo& os_info) {
    BSTR text = nullptr;
    chip::check(os_info.get_BuildNumber(&text), "BuildNumber");
    const vela::com::UniqueBstr owned(text);
    // Surrounding blanks are trimmed before parsing, so " 1111 " reads as 1111; any other
    // non-digit text throws.
    const QString digits = QString::fromStdString(vela::com::to_utf8(text)).trimmed();
    bool is_number = false;
    const long build = digits.toLong(&is_number, 10);
    if (!is_number) throw std::runtime_error("BuildNumber is not a number: '" + digits.toStdString() + "'");
    return build;
}

bool smbus_offered(long build) { return among(kSmbusBuilds, build); }
bool is_windows_95(long build) { return among(kWindows95Builds, build); }

}  // namespace evalapp::search
