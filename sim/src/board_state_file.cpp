/*
 * Shares the persistent state of a simulated board's devices between processes through one file: a
 * 64-byte header with magic, format, section count, topology key, generation and boot id, then one
 * section per device, each an 8-byte kind and size followed by the device's own bytes. The
 * constructor opens or creates the file, takes its lock, and either writes this process's devices
 * into it or loads them from it. Each device access is wrapped by enter and leave: enter reloads
 * when the file's generation differs from the one last seen, and leave writes back only the
 * accessed device's section and a new generation. image_ mirrors the file as last read or written,
 * and scratch_ is the working buffer for reads and section saves.
 */
#include "sim/board_state_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

namespace sim {
namespace {

// The header fields fill the 64 bytes exactly: 8 bytes of magic, 32-bit format and section count
// at 8 and 12, 64-bit key and generation at 16 and 24, and the 32-byte boot id at 32, so the first
// section starts at 64.
constexpr char kMagic[8] = {'V', 'E', 'L', 'A', 'B', 'R', 'D', '1'};
constexpr uint32_t kFormat = 1;
constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kFormatAt = 8;
constexpr std::size_t kSectionsAt = 12;
constexpr std::size_t kKeyAt = 16;
constexpr std::size_t kGenerationAt = 24;
constexpr std::size_t kBootAt = 32;
constexpr std::size_t kBootSize = 32;
constexpr std::size_t kSectionHeader = 8;  // kind, size
// Another process holds the lock for one register access; much longer means it is stopped.
constexpr auto kLockPatience = std::chrono::seconds(2);

using Boot = std::array<uint8_t, kBootSize>;

// The kernel's id of this boot, without its dashes; zeros where it cannot be read.
const Boot& this_boot() {
    // Read once per process, so every later call returns the same array.
    static const Boot boot = [] {
        Boot id{};
        std::ifstream file("/proc/sys/kernel/random/boot_id");
        std::string text;
        std::getline(file, text);
        std::size_t at = 0;
        // Each character except a dash is stored as its byte, up to 32 of them, and any further
        // characters are dropped.
        for (const char c : text)
            if (c != '-' && at < id.size()) id[at++] = uint8_t(c);
        return id;
    }();
    return boot;
}

uint64_t fresh_generation() {
    std::random_device random;
    // Two random draws are joined into one 64-bit value, which makes it unlikely that resets in
    // different processes produce the same generation.
    return (uint64_t(random()) << 32) ^ random();
}

template <class T>
T field(const std::vector<uint8_t>& image, std::size_t at) {
    // memcpy copies in host byte order and needs no alignment, but the caller must keep at plus
    // sizeof(T) within the image.
    T value;
    std::memcpy(&value, image.data() + at, sizeof value);
    return value;
}

template <class T>
void set_field(std::vector<uint8_t>& image, std::size_t at, T value) {
    std::memcpy(image.data() + at, &value, sizeof value);
}

std::string system_text(int error) { return std::strerror(error); }

}  // namespace

uint64_t topology_key(std::string_view canonical_text) {
    // Each byte is mixed in by an xor followed by a multiplication, so the key depends on every
    // character and on their order, and a file written for a board with different text fails the
    // topology check.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : canonical_text) {
        hash ^= uint8_t(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

BoardStateFile::BoardStateFile(std::string path, uint64_t key, std::vector<PersistentDevice*> devices, Start start,
                               Report report)
    : path_(std::move(path)), key_(key), devices_(std::move(devices)), report_(std::move(report)) {
    // Example: two devices with 16 and 256 bytes of state give 64 + (8 + 16) + (8 + 256) = 352
    // bytes.
    std::size_t size = kHeaderSize;
    for (const PersistentDevice* device : devices_) size += kSectionHeader + device->state_size();
    image_.resize(size);
    scratch_.resize(size);
    fill_from_devices(image_);  // what this process holds: the sections a reload need not touch
    open_file();
    if (!lock()) {
        ::close(fd_);
        throw StateFileRefused("'" + path_ + "' stays locked by another process: resume or end it (fuser '" + path_ +
                               "' lists the processes that have the file open)");
    }
    struct stat status {};
    const bool empty = ::fstat(fd_, &status) == 0 && status.st_size == 0;
    // An empty file was just created or truncated and has nothing to load; any other file goes
    // through reload, which rewrites it if damaged.
    if (start == Start::reset || empty) {
        write_all();
    } else {
        reload();
    }
    // The lock covers only setup, and later accesses take it again in enter.
    unlock();
}

BoardStateFile::~BoardStateFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Never follows a link and never blocks on a FIFO; what it opened must be this user's file.
void BoardStateFile::open_file() {
    // The 0600 mode applies only when this call creates the file.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP) throw StateFileRefused("'" + path_ + "' is a symbolic link");
        throw StateFileRefused("cannot open '" + path_ + "': " + system_text(error));
    }
    struct stat status {};
    std::string refusal;
    if (::fstat(fd, &status) != 0) refusal = "cannot examine '" + path_ + "': " + system_text(errno);
    else if (!S_ISREG(status.st_mode)) refusal = "'" + path_ + "' is not a regular file";
    else if (status.st_uid != ::geteuid()) refusal = "'" + path_ + "' belongs to another user";
    if (!refusal.empty()) {
        ::close(fd);
        throw StateFileRefused(refusal);
    }
    fd_ = fd;
}

bool BoardStateFile::lock() {
    const auto give_up = std::chrono::steady_clock::now() + kLockPatience;
    // Polls a non-blocking flock, yielding for the first 50 retries and then sleeping 200 µs
    // between retries, until kLockPatience has passed; any error other than would-block or an
    // interrupt gives up at once.
    for (int tries = 0;; ++tries) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (std::chrono::steady_clock::now() > give_up) break;
        if (tries < 50) std::this_thread::yield();
        else std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

void BoardStateFile::unlock() { ::flock(fd_, LOCK_UN); }

std::optional<uint64_t> BoardStateFile::file_generation() {
    uint64_t generation = 0;
    // A short read, such as from a file another process truncated, yields no generation, and enter
    // answers that with reload.
    if (::pread(fd_, &generation, sizeof generation, kGenerationAt) != ssize_t(sizeof generation)) return std::nullopt;
    return generation;
}

void BoardStateFile::enter(const PersistentDevice& device) {
    // Only the outermost of nested enters locks, and depth_ counts even with no file open, so that
    // leave stays balanced.
    if (depth_++ > 0 || fd_ < 0) return;
    entered_ = &device;
    locked_ = lock();
    // Without the lock the devices keep their own state, and leave writes nothing because locked_
    // is false.
    if (!locked_) {
        problem("'" + path_ + "' stayed locked by another process; this process goes on with its own copy");
        return;
    }
    // Removed (or replaced) while this process had it open: the board lives on in a new file.
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && status.st_nlink == 0) {
        ::close(fd_);
        fd_ = -1;
        locked_ = false;
        try {
            open_file();
        } catch (const StateFileRefused& e) {
            problem(std::string(e.what()) + "; this process goes on with its own copy");
            return;
        }
        // A new empty file gets this process's whole image, and a non-empty one goes through the
        // same generation check as the old file.
        if (!(locked_ = lock())) return;
        if (::fstat(fd_, &status) == 0 && status.st_size == 0) {
            write_all();
            return;
        }
    }
    const std::optional<uint64_t> generation = file_generation();
    // A generation other than the one last read or written means another process has written since
    // then.
    if (!generation || *generation != generation_) reload();
}

void BoardStateFile::leave(const PersistentDevice&) {
    // Only the outermost leave writes, and only when enter got the lock; it writes the section of
    // the device given to the outermost enter.
    if (--depth_ > 0 || !locked_) return;
    write_changes(*entered_);
    unlock();
    locked_ = false;
}

// Reads one byte past the expected size, so a longer file shows as damaged too.
void BoardStateFile::reload() {
    std::vector<uint8_t>& image = scratch_;
    image.resize(image_.size() + 1);
    std::size_t got = 0;
    while (got < image.size()) {
        const ssize_t n = ::pread(fd_, image.data() + got, image.size() - got, off_t(got));
        // An interrupted read is retried, while an error or end of file stops the loop with what
        // was read so far, which check then reports as the wrong size.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += std::size_t(n);
    }
    image.resize(got);
    bool same_boot = true;
    const Damage damage = check(image, same_boot);
    if (damage != Damage::none) {
        // Indexed by int(damage), so the order of these texts must match the values of Damage.
        static constexpr const char* kWhat[] = {"", "wrong size", "not a board state file", "another topology's",
                                                "a state no device can be in"};
        problem("'" + path_ + "' was damaged (" + kWhat[int(damage)] + "): rewritten from this process's board");
        // The damaged bytes are discarded, and scratch_ gets its normal size back before the whole
        // file is rewritten.
        scratch_.resize(image_.size());
        write_all();
        return;
    }
    apply(image, same_boot);
    // After the swap, image_ holds the file as read and scratch_ holds the previous image, which
    // has the same size and is ready for write_changes.
    std::swap(image_, scratch_);
    if (!same_boot) write_all();  // the chips powered up afresh; the memories kept what they held
    generation_ = field<uint64_t>(image_, kGenerationAt);
}

BoardStateFile::Damage BoardStateFile::check(const std::vector<uint8_t>& image, bool& same_boot) const {
    // Size is checked first, so every later field read stays within the image.
    if (image.size() != image_.size()) return Damage::size;
    if (std::memcmp(image.data(), kMagic, sizeof kMagic) != 0 || field<uint32_t>(image, kFormatAt) != kFormat ||
        field<uint32_t>(image, kSectionsAt) != devices_.size())
        return Damage::header;
    if (field<uint64_t>(image, kKeyAt) != key_) return Damage::topology;
    std::size_t at = kHeaderSize;
    for (const PersistentDevice* device : devices_) {
        if (field<uint32_t>(image, at) != uint32_t(device->state_kind()) ||
            field<uint32_t>(image, at + 4) != device->state_size())
            return Damage::header;
        at += kSectionHeader;
        // A section as this process last saw it was checked then.
        const bool known = std::memcmp(image.data() + at, image_.data() + at, device->state_size()) == 0;
        if (!known && !device->state_valid(std::span(image).subspan(at, device->state_size()))) return Damage::device;
        at += device->state_size();
    }
    // A file from a different boot leaves same_boot false, and the caller then loads only memory
    // sections.
    same_boot = std::equal(this_boot().begin(), this_boot().end(), image.begin() + kBootAt);
    return Damage::none;
}

// Sections this process already holds are left as they are.
void BoardStateFile::apply(const std::vector<uint8_t>& image, bool chips_too) {
    std::size_t at = kHeaderSize;
    for (PersistentDevice* device : devices_) {
        at += kSectionHeader;
        const bool known = std::memcmp(image.data() + at, image_.data() + at, device->state_size()) == 0;
        // With chips_too false, chips keep the state they have in this process, and write_all then
        // puts that state into the file.
        if (!known && (chips_too || device->state_kind() == PersistentDevice::Kind::memory))
            device->load_state(std::span(image).subspan(at, device->state_size()));
        at += device->state_size();
    }
}

void BoardStateFile::fill_from_devices(std::vector<uint8_t>& image) const {
    std::memcpy(image.data(), kMagic, sizeof kMagic);
    set_field(image, kFormatAt, kFormat);
    set_field(image, kSectionsAt, uint32_t(devices_.size()));
    set_field(image, kKeyAt, key_);
    set_field(image, kGenerationAt, generation_);
    std::copy(this_boot().begin(), this_boot().end(), image.begin() + kBootAt);
    std::size_t at = kHeaderSize;
    for (const PersistentDevice* device : devices_) {
        set_field(image, at, uint32_t(device->state_kind()));
        set_field(image, at + 4, uint32_t(device->state_size()));
        at += kSectionHeader;
        // Each device fills exactly state_size bytes of its own section.
        device->save_state(std::span(image).subspan(at, device->state_size()));
        at += device->state_size();
    }
}

// A generation no other process can have seen, so every one of them reloads.
void BoardStateFile::write_all() {
    generation_ = fresh_generation();
    fill_from_devices(image_);
    // ftruncate drops any bytes past the image, such as the extra tail of a longer damaged file.
    if (::pwrite(fd_, image_.data(), image_.size(), 0) != ssize_t(image_.size()) ||
        ::ftruncate(fd_, off_t(image_.size())) != 0)
        problem("cannot write '" + path_ + "': " + system_text(errno) + "; other processes do not see this board");
}

// Only the section of the device accessed, when it changed, then the generation: a reader
// under the lock sees either.
void BoardStateFile::write_changes(const PersistentDevice& accessed) {
    // Finds the accessed section's offset, and the accessed device must be in devices_. Example:
    // with A (16 bytes) then B (256) and B accessed, the offset goes 64, +8 for A's header to 72,
    // +16 to 88, +8 for B's header to 96, and the loop stops there.
    std::size_t at = kHeaderSize;
    for (const PersistentDevice* device : devices_) {
        at += kSectionHeader;
        if (device == &accessed) break;
        at += device->state_size();
    }
    const std::span<uint8_t> section = std::span(scratch_).subspan(at, accessed.state_size());
    accessed.save_state(section);
    // An unchanged section writes nothing and keeps the generation, so other processes do not
    // reload.
    if (std::memcmp(section.data(), image_.data() + at, section.size()) == 0) return;
    std::memcpy(image_.data() + at, section.data(), section.size());
    // After the increment, any other process's last-seen value differs, so its next enter reloads.
    ++generation_;
    set_field(image_, kGenerationAt, generation_);
    if (::pwrite(fd_, section.data(), section.size(), off_t(at)) != ssize_t(section.size()) ||
        ::pwrite(fd_, &generation_, sizeof generation_, kGenerationAt) != ssize_t(sizeof generation_))
        problem("cannot write '" + path_ + "': " + system_text(errno) + "; other processes do not see this board's changes");
}

void BoardStateFile::problem(const std::string& text) {
    // Each distinct text is reported only once per object, so a problem that recurs on every
    // access is not repeated.
    if (std::find(reported_.begin(), reported_.end(), text) != reported_.end()) return;
    reported_.push_back(text);
    if (report_) report_(text);
}

}  // namespace sim
