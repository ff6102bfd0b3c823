// The OsInfo class and its server's entry points.

#include <string>

#include "vela/com/activation.h"
#include "vela/com/bstr.h"
#include "vela/com/class_factory.h"
#include "vela/com/dispatch_table.h"
#include "vela/com/guarded.h"
#include "vela/com/type_library.h"
#include "vela/kernel/version.h"
#include "vela/osinfo.h"

namespace vela::com {
// Binds the dispatch names BuildNumber and Platform to the two property getters of _OsInfo.
template <>
std::span<const Member> members_of<_OsInfo>() {
    static constexpr Member table[] = {get<&_OsInfo::get_BuildNumber>("BuildNumber"),
                                       get<&_OsInfo::get_Platform>("Platform")};
    return table;
}
}  // namespace vela::com

namespace {

// Calls GetVersionExA on every read, so a substitute set later shows in the next property value.
// The result is not checked because the size field is always correct here.
OSVERSIONINFOA current_system() {
    OSVERSIONINFOA os{};
    os.dwOSVersionInfoSize = sizeof os;
    GetVersionExA(&os);
    return os;
}

class OsInfo final : public vela::com::Dispatched<_OsInfo> {
public:
    HRESULT get_BuildNumber(BSTR* value) override {
        return vela::com::guarded_get("get_BuildNumber", value, [] {
            const OSVERSIONINFOA os = current_system();
            // On the 9x family the high word holds major.minor, so only the low word is the build:
            // 0x040A08AE gives 0x08AE, which is "2222". On NT the whole number is used, so 2600
            // stays "2600".
            const uint32_t build = os.dwPlatformId == vela::kernel::kPlatformWin9x ? os.dwBuildNumber & 0xFFFF
                                                                                   : os.dwBuildNumber;
            return vela::com::make_bstr(std::to_string(build));
        });
    }
    HRESULT get_Platform(BSTR* value) override {
        return vela::com::guarded_get("get_Platform", value, [] {
            // Every platform id other than NT, the 9x family included, reports "Win32".
            return vela::com::make_bstr(current_system().dwPlatformId == vela::kernel::kPlatformWinNT ? "Windows NT"
                                                                                                      : "Win32");
        });
    }
};

// The single served class; the same array serves both class lookup and registration.
constexpr vela::com::ServedClass kClasses[] = {
    {vela::osinfo::CLSID_OsInfo, "OsInfo", vela::com::create_object<OsInfo>, vela::com::describe<_OsInfo>("_OsInfo")},
};
constexpr std::string_view kProgIdPrefix = "VelaSystem";

}  // namespace

const vela::com::TypeLibraryDescription& vela::com::server_type_library() {
    static const TypeLibraryDescription library{vela::osinfo::LIBID_VelaSystem, "VelaSystem", 1, 0, kClasses};
    return library;
}

#define VELA_EXPORT extern "C" __attribute__((visibility("default")))

VELA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    return vela::com::get_class_object(kClasses, clsid, iid, object);
}
VELA_EXPORT HRESULT DllCanUnloadNow() { return vela::com::can_unload_now(); }
VELA_EXPORT HRESULT DllGetTypeLib(ITypeLib** library) { return vela::com::get_type_library(library); }
VELA_EXPORT HRESULT DllRegisterServer() {
    // Classes are registered first; the type library is registered only if that succeeds.
    if (const HRESULT hr = vela::com::register_server(kClasses, kProgIdPrefix, kClasses); FAILED(hr)) return hr;
    return vela::com::register_type_library(kClasses);
}
VELA_EXPORT HRESULT DllUnregisterServer() {
    // Both unregistrations always run, and a class failure is reported ahead of the library's
    // result.
    const HRESULT classes = vela::com::unregister_server(kClasses, kProgIdPrefix, kClasses);
    const HRESULT library = vela::com::unregister_type_library(kClasses);
    return FAILED(classes) ? classes : library;
}
