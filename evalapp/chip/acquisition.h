#pragma once
// Watches a set of chips for every interface (the program's display, the tool's watch, Python):
// each chip read at its interval, or as fast as its bus allows when that is slower; each
// reading stamped when it began. One worker thread per bus (bus.h): a bus carries one reading
// at a time, holding the bus for the whole reading, and the buses run in parallel. The chips
// of one bus take turns: the one whose reading is longest due goes first, so none starves.
//
// A reading the chip does not answer is a row without values ("no answer", watch_row.h); the
// chip is read again at its interval, and the other chips go on. Other threads (the program's
// panels, another Python thread) reach the same chip objects between readings: their accesses
// wait for the bus, never break into a reading.
//
//   Acquisition watch;
//   const int a = watch.add(first, std::chrono::milliseconds(100));
//   const int b = watch.add(second, std::chrono::milliseconds(100));
//   watch.on_reading([](const Reading& r) { ... r.chip is a or b, r.row its row ... });
//   watch.start();
//   ...
//   watch.stop();

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "chip/chip.h"
#include "chip/watch_row.h"

namespace evalapp::chip {

// One reading of one chip.
struct Reading {
    int chip = -1;  // the index add() gave
    // Its time is when the reading began, with the bus taken and its first transfer about to go
    // out; no values and the reason when the chip did not answer the whole reading.
    WatchRow row;
    // Every access the reading made that the chip took, in order: those before a failure too.
    std::vector<RegisterAccess> accesses;
};

class Acquisition {
public:
    // What one reading reads from the chip (read_watch_row unless told otherwise): a fixed
    // sequence of accesses. A LinkError it throws is the row's no answer, as is any other
    // exception, with its text as the reason.
    using Reader = std::function<WatchRow(Chip&)>;
    // Told of each reading on the worker thread of the chip's bus, after the reading let go of
    // the bus; one reading at a time per bus, in the order they were taken. What it throws is
    // dropped (sink_failure() keeps the first). It must not call stop().
    using Sink = std::function<void(const Reading&)>;

    Acquisition() = default;
    ~Acquisition();  // stops
    Acquisition(const Acquisition&) = delete;
    Acquisition& operator=(const Acquisition&) = delete;

    // Watches `chip` from now on, read every `interval` (zero: as often as its bus allows) by
    // `reader`. Gives the chip's index: 0 for the first, then 1, 2, ... Running, the chip's
    // first reading is due at once. Throws std::invalid_argument for no chip or no reader, or
    // an interval below zero.
    int add(std::shared_ptr<Chip> chip, std::chrono::nanoseconds interval, Reader reader = read_watch_row);
    // Where the readings go; set it before start(). None: the readings are taken and dropped.
    void on_reading(Sink sink);

    // Starts one worker per bus; every chip's first reading is due at once. Running already:
    // nothing happens.
    void start();
    // Lets the readings under way end (one per bus at most), joins the workers and returns; a
    // worker waiting for a bus that another thread holds gives up at once. Stopped already:
    // nothing happens. Throws std::logic_error when called from the sink.
    void stop();
    bool running() const;

    // A chip's interval from now on; its next reading is due one new interval after its last
    // one began. Throws std::out_of_range for an index add() did not give.
    void set_interval(int chip, std::chrono::nanoseconds interval);
    std::chrono::nanoseconds interval(int chip) const;
    int size() const;
    Chip& chip(int index) const;

    // One reading of `chip` now on the calling thread, exactly as a worker takes it (the bus held
    // throughout, stamped as it began), waiting for the bus if need be; the sink is not told and
    // the worker's schedule is unchanged. Thrown: ChipBusy, when this thread's own transfer is on
    // the bus (a library wait let an event run); std::out_of_range for an unknown index.
    Reading read_now(int chip);

    // What the sink first threw, if anything ("" while nothing did).
    std::string sink_failure() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::shared_ptr<Chip> chip;
        Reader reader;
        std::chrono::nanoseconds interval;
        Clock::time_point due;
    };
    struct Worker {
        BusKey bus;
        std::vector<int> chips;
        std::thread thread;
    };

    const Entry& entry(int chip) const;  // mutex_ held
    Worker& worker_of(const BusKey& bus);  // mutex_ held; made when missing
    void start_worker(Worker& worker);     // mutex_ held
    void run(Worker& worker);
    int next_due(const Worker& worker) const;  // mutex_ held; -1: none
    BusLock take_bus(Chip& chip);              // empty when stopping
    void deliver(const Reading& reading);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::shared_ptr<const Sink> sink_;
    std::string sink_failure_;
    bool running_ = false;
    std::atomic<bool> stopping_ = false;
};

// Takes one reading of `chip` with `reader` on this thread, its bus held throughout: the whole
// of what a worker does for one reading. For one-off readings outside an acquisition.
Reading take_reading(int index, Chip& chip, const Acquisition::Reader& reader);

}  // namespace evalapp::chip
