#pragma once
// An outside library the library calls: loaded by file name at the first call, each entry
// bound at its first use. A file that will not load or an entry it lacks is a com::Error of
// the operation that needed it, naming the file or the entry. Threads reading different buses
// call it at once: loading and binding are done under a lock.

#include <cstdint>
#include <mutex>
#include <string>

namespace vela::comlib {

class ServiceLibrary {
public:
    explicit ServiceLibrary(std::string file_name) : file_name_(std::move(file_name)) {}
    ~ServiceLibrary();
    ServiceLibrary(const ServiceLibrary&) = delete;
    ServiceLibrary& operator=(const ServiceLibrary&) = delete;

    template <class Fn>
    Fn bound(Fn& slot, const char* entry) {
        const std::lock_guard lock(mutex_);
        if (!slot) slot = reinterpret_cast<Fn>(symbol(entry));
        return slot;
    }
    const std::string& file_name() const { return file_name_; }

    // The names of a service's entries that tell why its last call on this thread failed.
    struct LastErrorEntries {
        const char* text;  // const char* (void)
        const char* kind;  // int32_t (void): VELA_SERVICE_FAILED or VELA_SERVICE_BAD_SETTING
    };

    // A call of `entry` answered with failure: CTL_E_DEVICEIOERROR "entry: why", the reason
    // taken from the service's last error; when a platform setting was the cause,
    // E_BAD_ENVIRONMENT with the setting's own line, which names the variable.
    [[noreturn]] void call_failed(const char* entry, LastErrorEntries last_error);

private:
    void* symbol(const char* entry);

    std::mutex mutex_;
    std::string file_name_;
    void* handle_ = nullptr;
    const char* (*last_error_)() = nullptr;
    int32_t (*last_error_kind_)() = nullptr;
};

}  // namespace vela::comlib
