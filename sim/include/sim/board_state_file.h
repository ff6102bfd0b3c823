#pragma once
// The file that one virtual board's devices share between processes: every chip's registers
// and thermal model (whose time is the machine's monotonic clock, the same in every process)
// and every EEPROM's memory, in the order the topology gives them.
//
// Each access of a device takes the file's lock (flock), reloads the devices when another
// process wrote since this one last looked (a generation counter in the header says so, one
// small read; only the sections that differ are checked and taken), and after the access
// writes back the accessed device's section, if it changed, and moves the counter on. The
// lock is held for one access only, never across calls; a holder that keeps it for seconds (a
// stopped process) is named, and the access goes on with this process's own copy.
//
// The file is input from outside: a file of the wrong size, kind, topology or with a state no
// device could be in is damaged; at opening and later it is overwritten from this process's
// board, and the report says so. A path that is not a regular file of this user is refused.
// A file written in an earlier boot of the machine keeps its memories; its chips start afresh,
// as after a power cycle.
//
// Layout: a 64-byte header (magic "VELABRD1", format, section count, topology key,
// generation, boot id), then per device its kind (4 bytes), size (4 bytes) and state.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sim/shared_state.h"

namespace sim {

// The path cannot carry a board's state: not a regular file, another user's, or not openable.
struct StateFileRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class BoardStateFile final : public StateSync {
public:
    enum class Start {
        join,   // take the state the file holds (a new or damaged file gets this process's)
        reset,  // the file gets this process's board, as at power-up
    };
    using Report = std::function<void(const std::string& problem)>;

    // Throws StateFileRefused. `key` names the topology; `report` gets later problems (once each).
    BoardStateFile(std::string path, uint64_t key, std::vector<PersistentDevice*> devices, Start start, Report report);
    ~BoardStateFile() override;
    BoardStateFile(const BoardStateFile&) = delete;
    BoardStateFile& operator=(const BoardStateFile&) = delete;

    void enter(const PersistentDevice& device) override;
    void leave(const PersistentDevice& device) override;

    const std::string& path() const { return path_; }

private:
    void open_file();
    bool lock();
    void unlock();
    std::optional<uint64_t> file_generation();
    void reload();
    enum class Damage { none, size, header, topology, device };
    Damage check(const std::vector<uint8_t>& image, bool& same_boot) const;
    void apply(const std::vector<uint8_t>& image, bool chips_too);
    void fill_from_devices(std::vector<uint8_t>& image) const;
    void write_all();
    void write_changes(const PersistentDevice& device);
    void problem(const std::string& text);

    std::string path_;
    uint64_t key_;
    std::vector<PersistentDevice*> devices_;
    Report report_;
    int fd_ = -1;
    int depth_ = 0;
    const PersistentDevice* entered_ = nullptr;  // the device of the outermost access
    bool locked_ = false;
    uint64_t generation_ = 0;
    std::vector<uint8_t> image_;  // what the file held after this process's last look or write
    std::vector<uint8_t> scratch_;
    std::vector<std::string> reported_;
};

// A topology key from its canonical text (FNV-1a, 64 bits).
uint64_t topology_key(std::string_view canonical_text);

}  // namespace sim
