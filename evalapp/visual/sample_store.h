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

inline constexpr int kTraceCount = 2;  // 0 internal, 1 external

struct Tick {
    double time;                              // seconds since the reset
    std::array<int8_t, kTraceCount> celsius;  // whole degrees, as the chip gives them
    friend bool operator==(const Tick&, const Tick&) = default;
};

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
    bool spill_failed() const { return spill_failed_; }  // blocks that could not go stay in memory
    const Options& options() const { return options_; }

private:
    struct Block {
        std::vector<double> time;
        std::array<std::vector<int8_t>, kTraceCount> celsius;
        Tick tick(std::size_t i) const { return Tick{time[i], {celsius[0][i], celsius[1][i]}}; }
    };
    struct CachedBlock {
        uint64_t index;
        Block block;
    };

    Block new_block() const;
    void spill_oldest();
    bool write_block(uint64_t index, const Block& block);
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
    bool spill_failed_ = false;
    mutable std::deque<CachedBlock> cache_;  // spilled blocks read back lately, newest first
};

}  // namespace evalapp::visual
