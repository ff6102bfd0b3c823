#pragma once
// The platform name the OsInfo component reports: "Win32" on the systems that let the
// program reach the chipset's SMBus, "Windows NT" on those that do not.

#include <QString>

#include "vela/osinfo.h"

namespace evalapp::search::legacy {

// Throws chip::LinkError naming the failure when the component fails.
QString read_platform(_OsInfo& os_info);
bool onboard_smbus_reachable(const QString& platform);

}  // namespace evalapp::search::legacy
