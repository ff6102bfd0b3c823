#pragma once
// The running system's build number, from the OsInfo component, and what it allows: the host
// SMBus is reachable only on the Windows 95, 98 and ME builds.

#include "vela/com/com_ptr.h"
#include "vela/osinfo.h"

namespace evalapp::search {

// Throws chip::LinkError naming the failure when the component cannot be created.
vela::com::ComPtr<_OsInfo> create_os_info();
// Throws when the component fails or its answer is not a decimal number.
long read_build_number(_OsInfo& os_info);

bool smbus_offered(long build);  // Windows 95, 98 and ME
bool is_windows_95(long build);

}  // namespace evalapp::search
