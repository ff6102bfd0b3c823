/*
 * Implements PpdevPort. claim opens the device, registers exclusively and claims the port; release
 * saves the control register, then releases and closes. Open and claim errors become ServiceError,
 * or ClaimRefused for a busy port, whose text lists the holders. That holder list is cached for a
 * second. A moved-from port holds descriptor -1, so it releases nothing.
 */
#include "ppdev_port.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "backend.h"
#include "port_users.h"
#include "vela/kernel/device_access.h"

namespace vela::parport {

PpdevPort::~PpdevPort() {
    if (claimed()) release();
}

PpdevPort::PpdevPort(PpdevPort&& other) noexcept
    : path_(std::move(other.path_)),
      proc_dir_(std::move(other.proc_dir_)),
      fd_(other.fd_),
      control_(other.control_),
      users_(std::move(other.users_)),
      users_seen_(other.users_seen_) {
    // The moved-from port no longer owns the descriptor, so its destructor releases nothing.
    other.fd_ = -1;
}

void PpdevPort::claim() {
    if (claimed()) return;
    const int fd = open(path_.c_str(), O_RDWR | O_CLOEXEC);
    // refused always throws, so nothing below runs without a descriptor.
    if (fd < 0) refused(errno);
    if (ioctl(fd, PPEXCL) != 0 || ioctl(fd, PPCLAIM) != 0) {
        // errno is saved before close, which may change it.
        const int error = errno;
        close(fd);
        refused(error);
    }
    fd_ = fd;
    // A new registration starts with the driver's idea of the control lines (0x0C).
    if (control_) write(2, *control_);
}

void PpdevPort::release() {
    if (!claimed()) return;
    unsigned char control = 0;
    // If reading the control register fails, the byte saved at the previous release is kept.
    if (ioctl(fd_, PPRCONTROL, &control) == 0) control_ = control;
    ioctl(fd_, PPRELEASE);
    close(fd_);
    fd_ = -1;
}

uint8_t PpdevPort::read(unsigned offset) {
    // Offsets 0, 1 and 2 select the data, status and control registers.
    static constexpr unsigned long kRead[] = {PPRDATA, PPRSTATUS, PPRCONTROL};
    unsigned char value = 0;
    if (ioctl(fd_, kRead[offset], &value) != 0) failed("read");
    return value;
}

void PpdevPort::write(unsigned offset, uint8_t value) {
    // A write to the status register is dropped and still counts as success.
    if (offset == 1) return;  // the status register is read-only on the hardware too
    unsigned char byte = value;
    if (ioctl(fd_, offset == 0 ? PPWDATA : PPWCONTROL, &byte) != 0) failed("write");
}

const std::string& PpdevPort::users() {
    const auto now = std::chrono::steady_clock::now();
    // Refreshed when empty or older than one second, so repeated refusals within a second reuse
    // the same text.
    if (users_.empty() || now - users_seen_ > std::chrono::seconds(1)) {
        users_ = describe_port_users(path_, proc_dir_);
        users_seen_ = now;
    }
    return users_;
}

void PpdevPort::refused(int error) {
    switch (error) {
        case ENOENT:
            throw ServiceError("cannot open " + path_ + ": no such device (load the ppdev driver: sudo modprobe ppdev)");
        case EACCES:
        case EPERM:
            throw ServiceError("no permission to open " + path_ + ": " + kernel::how_to_get_access(path_));
        case ENXIO:
        // ENXIO and EBUSY throw ClaimRefused, which ClaimParallelPort answers with 0 rather than
        // -1.
        case EBUSY: throw ClaimRefused(path_ + " is busy: " + users());
        default: throw ServiceError("cannot claim " + path_ + ": " + std::strerror(error));
    }
}

void PpdevPort::failed(const char* what) const {
    // Nothing runs between the failed ioctl and this read of errno.
    throw ServiceError(std::string("cannot ") + what + " " + path_ + ": " + std::strerror(errno));
}

}  // namespace vela::parport
