#pragma once
// One parallel port through the raw ppdev interface of /dev/parportN.
//
// A claim never waits. The kernel's PPCLAIM sleeps while another process holds the port, and
// it sleeps inside ppdev's one global ioctl lock, stalling every process that uses ppdev (the
// holder's own release included). So the device is opened with PPEXCL before its first claim:
// the claim is then granted at once or refused, because nobody else may be registered on the
// port at the same time. Closing the device after a release drops that registration, so other
// programs can use the port between our transfers.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace vela::parport {

class PpdevPort {
public:
    // proc_dir: the port's folder under /proc/sys/dev/parport, where its users are listed.
    PpdevPort(std::string device_path, std::string proc_dir)
        : path_(std::move(device_path)), proc_dir_(std::move(proc_dir)) {}
    ~PpdevPort();
    PpdevPort(PpdevPort&& other) noexcept;
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;
    PpdevPort& operator=(PpdevPort&&) = delete;

    bool claimed() const { return fd_ >= 0; }
    // Opens, claims exclusively and puts back the control lines of our last claim.
    // Throws ServiceError saying why when the port cannot be had.
    void claim();
    // Releases and closes; the control lines are remembered for the next claim.
    void release();

    uint8_t read(unsigned offset);  // 0 data, 1 status, 2 control; needs the claim
    void write(unsigned offset, uint8_t value);
    const std::string& path() const { return path_; }

private:
    [[noreturn]] void refused(int error);
    const std::string& users();
    [[noreturn]] void failed(const char* what) const;

    std::string path_;
    std::string proc_dir_;
    int fd_ = -1;
    std::optional<uint8_t> control_;  // PPRCONTROL at the last release
    // Who held the port at the last refusal: finding out reads every process's open files,
    // too slow to repeat for each of the claims a refused transfer makes.
    std::string users_;
    std::chrono::steady_clock::time_point users_seen_{};
};

}  // namespace vela::parport
