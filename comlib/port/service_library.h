#pragma once
// An outside library the library calls: loaded by file name at the first call, each entry
// bound at its first use. A file that will not load or an entry it lacks is a com::Error of
// the operation that needed it, naming the file or the entry. Threads reading different buses
// call it at once: loading and binding are done under a lock.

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

    // A call of `entry` answered with failure: CTL_E_DEVICEIOERROR "entry: why", the reason
    // taken from the service's last-error entry `last_error_entry`.
    [[noreturn]] void call_failed(const char* entry, const char* last_error_entry);

private:
    void* symbol(const char* entry);

    std::mutex mutex_;
    std::string file_name_;
    void* handle_ = nullptr;
    const char* (*last_error_)() = nullptr;
};

}  // namespace vela::comlib
