/*
 * Reads the platform name from OsInfo, freeing its string, and treats only an exact,
 * case-sensitive "Win32" as the platform with SMBus access.
 */
#include "search/legacy/os_platform.h"

#include "chip/link_error.h"
#include "vela/com/bstr.h"

namespace evalapp::search::legacy {

QString read_platform(_OsInfo& os_info) {
    BSTR text = nullptr;
    chip::check(os_info.get_Platform(&text), "Platform");
    const vela::com::UniqueBstr owned(text);
    return QString::fromStdString(vela::com::to_utf8(text));
}

bool onboard_smbus_reachable(const QString& platform) { return platform == QStringLiteral("Win32"); }

}  // namespace evalapp::search::legacy
