/*
 * Keeps ticks in blocks of equal size, stored column by column. append fills the newest block.
 * Once more than resident_blocks full blocks sit behind it, the oldest is written to the spill
 * file at offset block index × block_bytes() and dropped from memory. Every read goes through
 * block(), which serves a resident block directly and reads a spilled one back through a small
 * cache. block_first_time_ holds each block's first time, so lower_bound can find a time after
 * reading only one block. A failed spill stops all spilling until clear().
 */
#include "visual/sample_store.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace evalapp::visual {

namespace {
// At most this many spilled blocks stay in memory after read_back; when another one is read, the
// entry at the back is dropped.
constexpr std::size_t kCachedBlocks = 4;
}

// A block_ticks of 0 would make at, read and lower_bound divide by zero, so it is raised to 1.
SampleStore::SampleStore(Options options) : options_(std::move(options)) {
    if (options_.block_ticks == 0) options_.block_ticks = 1;
}

// This closes and unlinks the spill file only if this store opened it.
SampleStore::~SampleStore() { remove_spill_file(); }

namespace {

// A block's columns as raw bytes, in the order they lie on file: times, then each temperature,
// the fan drive, the interrupt status and the answered flags.
constexpr std::size_t kColumnCount = 1 + kTemperatureCount + 3;

// Points at the first byte of one column and gives the size of one element; a full column holds
// block_ticks elements.
struct Column {
    char* data;
    std::size_t element_size;
};

// The const_cast lets the same template serve write_block, which gets a const Block, and
// read_back, which fills a non-const one. The order of this array is the file layout, so a write
// and a read-back agree: one time column, two temperature columns, then fan drive, interrupt
// status and answered.
template <class Block>
std::array<Column, kColumnCount> columns_of(Block& b) {
    const auto column = [](auto& v) {
        using Element = typename std::decay_t<decltype(v)>::value_type;
        return Column{static_cast<char*>(const_cast<void*>(static_cast<const void*>(v.data()))), sizeof(Element)};
    };
    return {column(b.time), column(b.celsius[0]), column(b.celsius[1]), column(b.fan_drive),
            column(b.interrupt_status), column(b.answered)};
}

// All columns are resized together, so every column has as many entries as time.
template <class Block>
void resize_columns(Block& b, std::size_t n) {
    b.time.resize(n);
    for (auto& values : b.celsius) values.resize(n);
    b.fan_drive.resize(n);
    b.interrupt_status.resize(n);
    b.answered.resize(n);
}

}  // namespace

// answered is kept as a 1 or 0 byte in a vector<uint8_t> because that type has data() and can be
// written to the file raw.
void SampleStore::Block::push_back(const Tick& t) {
    time.push_back(t.time);
    for (std::size_t trace = 0; trace < kTemperatureCount; ++trace) celsius[trace].push_back(t.celsius[trace]);
    fan_drive.push_back(t.fan_drive);
    interrupt_status.push_back(t.interrupt_status);
    answered.push_back(t.answered ? 1 : 0);
}

// Resizing up and then down to zero reserves room for block_ticks entries in every column, so
// filling the block to its full size does not reallocate.
SampleStore::Block SampleStore::new_block() const {
    Block b;
    resize_columns(b, options_.block_ticks);
    resize_columns(b, 0);  // the capacity stays
    return b;
}

// Bytes of one full block on file: block_ticks × (8-byte double + five 1-byte columns). That is 13
// bytes per tick, so 16384 ticks take 212,992 bytes.
std::size_t SampleStore::block_bytes() const {
    Block none;
    std::size_t per_tick = 0;
    for (const Column& c : columns_of(none)) per_tick += c.element_size;
    return options_.block_ticks * per_tick;
}

// An earlier time is clamped to the previous tick's time, so times stay non-decreasing within and
// across blocks, which both binary searches in lower_bound rely on.
void SampleStore::append(const Tick& tick) {
    Tick t = tick;
    if (const auto previous = last(); previous && t.time < previous->time) t.time = previous->time;
    // A new block is started when none exists or the last one is full, and its first time is
    // recorded for lower_bound.
    if (resident_.empty() || resident_.back().size() == options_.block_ticks) {
        resident_.push_back(new_block());
        block_first_time_.push_back(t.time);
    }
    resident_.back().push_back(t);
    ++size_;
    // Keep the filling block and `resident_blocks` full ones; a failed spill keeps the rest too.
    while (spill_problem_.empty() && resident_.size() > options_.resident_blocks + 1) spill_oldest();
}

// The front resident block is global block number spilled_, because blocks [0, spilled_) are
// already on file. It is always full here, since at least one block follows it. On failure the
// block stays resident and spill_problem_ is set, which ends the loop in append until clear()
// empties it.
void SampleStore::spill_oldest() {
    if (options_.spill_path.empty()) {
        spill_problem_ = "there is no folder for a spill file";
        return;
    }
    if (const int error = write_block(spilled_, resident_.front())) {
        spill_problem_ = "cannot write " + options_.spill_path + ": " + std::strerror(error);
        return;
    }
    resident_.pop_front();
    ++spilled_;
}

// The file is opened lazily at the first spill. The block's columns go out with pwritev in file
// order, starting at index × block_bytes(); a short write resumes where it stopped.
int SampleStore::write_block(uint64_t index, const Block& b) {
    if (fd_ < 0) {
        // O_EXCL: never write over a file someone else has there.
        fd_ = ::open(options_.spill_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // fd_ stays -1, so a later spill after clear() tries to open the file again.
        if (fd_ < 0) return errno;
    }
    const std::size_t n = options_.block_ticks;
    std::array<iovec, kColumnCount> parts{};
    const auto columns = columns_of(b);
    for (std::size_t c = 0; c < kColumnCount; ++c) parts[c] = iovec{columns[c].data, n * columns[c].element_size};
    // For example, block 3 with 16384-tick blocks starts at byte 3 × 212,992 = 638,976.
    off_t offset = off_t(index * block_bytes());
    std::size_t left = block_bytes();
    std::size_t part = 0;
    while (left > 0) {
        const ssize_t written = ::pwritev(fd_, parts.data() + part, int(parts.size() - part), offset);
        // A write interrupted by a signal is retried.
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        // A write of zero bytes is reported as a full disk, so the loop cannot spin forever.
        if (written == 0) return ENOSPC;
        left -= std::size_t(written);
        offset += written;
        // This skips the bytes just written. A column written in full moves part on. A column
        // written in part keeps part, with its base advanced and its length cut by the amount
        // taken.
        for (std::size_t done = std::size_t(written); done > 0 && part < parts.size();) {
            const std::size_t take = std::min(done, parts[part].iov_len);
            parts[part].iov_base = static_cast<char*>(parts[part].iov_base) + take;
            parts[part].iov_len -= take;
            done -= take;
            if (parts[part].iov_len == 0) ++part;
        }
    }
    return 0;
}

// Blocks at or after spilled_ live in resident_ at index − spilled_; older ones come from the
// file.
const SampleStore::Block& SampleStore::block(uint64_t index) const {
    if (index >= spilled_) return resident_[std::size_t(index - spilled_)];
    return read_back(index);
}

// On a cache hit the entry is swapped to the front. On a miss, one block_bytes() record is read at
// its offset, split into columns in the order columns_of gives, and pushed to the front of the
// cache.
const SampleStore::Block& SampleStore::read_back(uint64_t index) const {
    for (auto c = cache_.begin(); c != cache_.end(); ++c)
        if (c->index == index) {
            if (c != cache_.begin()) std::iter_swap(c, cache_.begin());
            return cache_.front().block;
        }
    std::vector<char> raw(block_bytes());
    std::size_t got = 0;
    while (got < raw.size()) {
        const ssize_t n = ::pread(fd_, raw.data() + got, raw.size() - got, off_t(index * block_bytes() + got));
        if (n < 0 && errno == EINTR) continue;
        // A read error, or the end of the file before a whole block is read, throws rather than
        // return a partial block.
        if (n <= 0) throw std::runtime_error("the strip chart's spill file could not be read back");
        got += std::size_t(n);
    }
    Block b;
    resize_columns(b, options_.block_ticks);
    const char* from = raw.data();
    for (const Column& c : columns_of(b)) {
        const std::size_t bytes = options_.block_ticks * c.element_size;
        std::copy_n(from, bytes, c.data);
        from += bytes;
    }
    if (cache_.size() == kCachedBlocks) cache_.pop_back();
    cache_.push_front(CachedBlock{index, std::move(b)});
    return cache_.front().block;
}

// With 16384-tick blocks, tick 40000 is in block 2 at position 40000 − 32768 = 7232.
Tick SampleStore::at(uint64_t index) const {
    if (index >= size_) throw std::out_of_range("no such tick");
    return block(index / options_.block_ticks).tick(std::size_t(index % options_.block_ticks));
}

// The newest tick always sits in the last resident block, because that block is never spilled.
std::optional<Tick> SampleStore::last() const {
    if (resident_.empty()) return std::nullopt;
    const Block& b = resident_.back();
    return b.tick(b.size() - 1);
}

// end is clamped to size_, so a count past the end yields fewer ticks. The outer loop moves one
// block at a time, and the inner loop copies to the end of that block or to end.
void SampleStore::read(uint64_t first, uint64_t count, std::vector<Tick>& out) const {
    const uint64_t end = std::min(size_, first + count);
    out.reserve(out.size() + std::size_t(end > first ? end - first : 0));
    for (uint64_t i = first; i < end;) {
        const Block& b = block(i / options_.block_ticks);
        std::size_t in_block = std::size_t(i % options_.block_ticks);
        for (; in_block < b.size() && i < end; ++in_block, ++i) out.push_back(b.tick(in_block));
    }
}

// If time is not after block 0's first time, the answer is 0, which is also size() when the store
// is empty. For example, with first times {0, 10, 20} and time 15, the search stops at block 2, so
// block 1 is searched. If all of block 1 is earlier than 15, the result is the first tick of block
// 2. For time 20, block 1 is still searched, so equal times at the end of block 1 are found first.
uint64_t SampleStore::lower_bound(double time) const {
    // The last block that starts before `time` holds the answer, or it is the next block's first.
    const auto after = std::lower_bound(block_first_time_.begin(), block_first_time_.end(), time);
    if (after == block_first_time_.begin()) return 0;
    const uint64_t index = uint64_t(after - block_first_time_.begin()) - 1;
    const std::vector<double>& times = block(index).time;
    const auto at = std::lower_bound(times.begin(), times.end(), time);
    return index * options_.block_ticks + uint64_t(at - times.begin());
}

// The file is removed, and spill_problem_ is cleared, so the next spill creates a fresh file and
// may succeed again.
void SampleStore::clear() {
    resident_.clear();
    block_first_time_.clear();
    cache_.clear();
    size_ = 0;
    spilled_ = 0;
    spill_problem_.clear();
    remove_spill_file();
}

// The path is unlinked only when fd_ shows that this store created the file; the O_EXCL open never
// takes over an existing one.
void SampleStore::remove_spill_file() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(options_.spill_path.c_str());
}

}  // namespace evalapp::visual
