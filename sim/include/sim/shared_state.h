#pragma once
// What a device keeps in the board's shared state, and the hook it calls around every access
// of that state, so that processes driving one virtual board see one chip and one memory.
//
// A device with a StateSync wraps each register or memory access in a SharedAccess: on entry
// the sync takes the board's lock and brings the device's state up to what other processes
// left; on exit it keeps what the access changed and lets the lock go. Without a sync (a
// private board) a SharedAccess does nothing.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace sim {

class StateSync;

class PersistentDevice {
public:
    // A chip's registers are lost when the machine restarts; a memory's contents are not.
    enum class Kind : uint32_t { chip = 1, memory = 2 };

    virtual ~PersistentDevice() = default;
    virtual Kind state_kind() const = 0;
    virtual std::size_t state_size() const = 0;
    virtual void save_state(std::span<uint8_t> out) const = 0;  // out.size() == state_size()
    // Whether `in` (state_size() bytes) is a state this device could be in; nothing changes.
    virtual bool state_valid(std::span<const uint8_t> in) const = 0;
    virtual void load_state(std::span<const uint8_t> in) = 0;  // a valid state only

    // The board's sync, which every access of the state goes through; nullptr: private.
    void share(StateSync* sync) { sync_ = sync; }

protected:
    StateSync* sync_ = nullptr;
};

// enter and leave name the device accessed: only its state can have changed.
class StateSync {
public:
    virtual ~StateSync() = default;
    virtual void enter(const PersistentDevice& device) = 0;
    virtual void leave(const PersistentDevice& device) = 0;
};

class SharedAccess {
public:
    SharedAccess(StateSync* sync, const PersistentDevice& device) : sync_(sync), device_(device) {
        if (sync_) sync_->enter(device_);
    }
    ~SharedAccess() {
        if (sync_) sync_->leave(device_);
    }
    SharedAccess(const SharedAccess&) = delete;
    SharedAccess& operator=(const SharedAccess&) = delete;

private:
    StateSync* sync_;
    const PersistentDevice& device_;
};

// Fixed-width fields in a state image, in this machine's byte order: the file never leaves it.
class StateWriter {
public:
    explicit StateWriter(std::span<uint8_t> out) : out_(out) {}
    template <class T>
    void put(const T& value) {
        std::memcpy(out_.data() + at_, &value, sizeof value);
        at_ += sizeof value;
    }
    void put_bytes(std::span<const uint8_t> bytes) {
        std::memcpy(out_.data() + at_, bytes.data(), bytes.size());
        at_ += bytes.size();
    }

private:
    std::span<uint8_t> out_;
    std::size_t at_ = 0;
};

class StateReader {
public:
    explicit StateReader(std::span<const uint8_t> in) : in_(in) {}
    template <class T>
    T get() {
        T value;
        std::memcpy(&value, in_.data() + at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    std::span<const uint8_t> get_bytes(std::size_t count) {
        const auto bytes = in_.subspan(at_, count);
        at_ += count;
        return bytes;
    }

private:
    std::span<const uint8_t> in_;
    std::size_t at_ = 0;
};

}  // namespace sim
