#pragma once
// Every tick of the strip chart since its last reset, at full resolution: one time stamp and
// the two temperatures of each tick, appended in blocks of equal size. Only the newest blocks
// stay in memory; older ones are written to a spill file and read back when asked for, so
// memory stays bounded however long the chart runs. Nothing here uses Qt.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace evalapp::visual {

inline constexpr int kTemperatureCount = 2;  // 0 internal, 1 external
inline constexpr int kFanTrace = 2;          // the fan drive, drawn as a third trace
inline constexpr int kTraceCount = 3;

// One tick of the visual timer. A tick the chip did not answer keeps its time and nothing else:
// its values are zero and mean nothing.
struct Tick {
    double time;                                    // seconds since the reset
    std::array<int8_t, kTemperatureCount> celsius;  // whole degrees, as the chip gives them
    uint8_t fan_drive = 0;                          // Analog Output as last read or written
    uint8_t interrupt_status = 0;
    bool answered = true;

    // Trace `trace` as drawn: a temperature in degrees or the fan drive, 0-255.
    int value(int trace) const { return trace == kFanTrace ? fan_drive : celsius[std::size_t(trace)]; }
    friend bool operator==(const Tick&, const Tick&) = default;
};

// A tick at `time` that the chip did not answer.
inline Tick no_answer_tick(double time) { return Tick{time, {0, 0}, 0, 0, false}; }

class SampleStore {
public:
    struct Options {
        std::size_t block_ticks = 16384;
        std::size_t resident_blocks = 8;  // full blocks kept in memory besides the one filling
        std::string spill_path;           // created at the first spill; empty: never spill
    };

    explicit SampleStore(Options options);
    ~SampleStore();  // removes the spill file
    SampleStore(const SampleStore&) = delete;
    SampleStore& operator=(const SampleStore&) = delete;

    // Times must not go back; an earlier time is taken as the last one.
    void append(const Tick& tick);
    // Drops every tick and removes the spill file.
    void clear();

    uint64_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Tick at(uint64_t index) const;
    std::optional<Tick> last() const;
    std::optional<double> first_time() const {
        return block_first_time_.empty() ? std::nullopt : std::optional(block_first_time_.front());
    }
    // Appends ticks [first, first + count) to `out`, oldest first.
    void read(uint64_t first, uint64_t count, std::vector<Tick>& out) const;
    // The index of the first tick not earlier than `time` (size() when there is none).
    uint64_t lower_bound(double time) const;

    uint64_t spilled_blocks() const { return spilled_; }
    // Blocks that could not go to the file stay in memory, and then so does every later one.
    bool spill_failed() const { return !spill_problem_.empty(); }
    // Why nothing more goes to the file ("cannot write PATH: No space left on device"); "" while
    // spilling works.
    const std::string& spill_problem() const { return spill_problem_; }
    const Options& options() const { return options_; }

private:
    // Column by column, so that a block goes to and from its file in a few large pieces.
    struct Block {
        std::vector<double> time;
        std::array<std::vector<int8_t>, kTemperatureCount> celsius;
        std::vector<uint8_t> fan_drive;
        std::vector<uint8_t> interrupt_status;
        std::vector<uint8_t> answered;
        void push_back(const Tick& t);
        Tick tick(std::size_t i) const {
            return Tick{time[i], {celsius[0][i], celsius[1][i]}, fan_drive[i], interrupt_status[i], answered[i] != 0};
        }
        std::size_t size() const { return time.size(); }
    };
    struct CachedBlock {
        uint64_t index;
        Block block;
    };

    Block new_block() const;
    void spill_oldest();
    int write_block(uint64_t index, const Block& block);  // 0, or the errno of the failure
    const Block& block(uint64_t index) const;
    const Block& read_back(uint64_t index) const;
    void remove_spill_file();
    std::size_t block_bytes() const;

    Options options_;
    uint64_t size_ = 0;
    uint64_t spilled_ = 0;                  // blocks [0, spilled_) live in the spill file
    std::deque<Block> resident_;            // blocks [spilled_, ...) in memory, the last filling
    std::vector<double> block_first_time_;  // of every block, for finding a time
    int fd_ = -1;
    std::string spill_problem_;
    mutable std::deque<CachedBlock> cache_;  // spilled blocks read back lately, newest first
};

}  // namespace evalapp::visual
