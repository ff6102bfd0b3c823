/*
 * Schedules repeated chip readings, one worker thread per bus. add() stores an Entry and files its
 * index under the Worker for the chip's bus. Each worker loops in run(): it picks the chip that is
 * longest due, waits on changed_ until that time, takes the bus in short tries, reads through
 * take_reading, sets the next due time from when the reading began, and passes the reading to the
 * sink. mutex_ guards entries, workers, sink and flags, and is released while the bus is held or
 * the sink runs. stopping_ is atomic so take_bus can poll it without the mutex.
 */
#include "chip/acquisition.h"

#include <stdexcept>

#include "chip/device_search.h"
#include "chip/link_error.h"

namespace evalapp::chip {

namespace {

// How long a worker waits for a bus another thread holds before it looks whether it is to stop.
constexpr auto kBusPatience = std::chrono::milliseconds(5);

// The worker threads of this process's acquisitions: stop() must not wait for its own thread.
thread_local const Acquisition* g_worker_of = nullptr;

WatchRow no_answer_row(std::string reason) {
    WatchRow row;
    row.reason = std::move(reason);
    return row;
}

}  // namespace

// Holds the chip's bus for the whole reading. ChipBusy is rethrown for the caller to handle: run()
// turns it into a row, while read_now() lets it escape. Other failures become a row with no
// values, and the time is stamped after the accesses are recorded.
Reading take_reading(int index, Chip& chip, const Acquisition::Reader& reader) {
    const BusLock bus = chip.lock_bus();
    Reading reading{index, {}, {}};
    const auto began = std::chrono::system_clock::now();
    {
        const AccessRecord record(reading.accesses);
        try {
            reading.row = reader(chip);
        } catch (const ChipBusy&) {
            throw;
        } catch (const LinkError& error) {
            reading.row = no_answer_row(failure_reason(error).toStdString());
        } catch (const std::exception& error) {
            reading.row = no_answer_row(error.what());
        }
    }
    reading.row.time = began;
    return reading;
}

Acquisition::~Acquisition() { stop(); }

// The checks run before locking, so a bad argument changes nothing. The returned index is the
// entry's position: the third chip added gets 2.
int Acquisition::add(std::shared_ptr<Chip> chip, std::chrono::nanoseconds interval, Reader reader) {
    if (!chip) throw std::invalid_argument("Acquisition::add: no chip");
    if (!reader) throw std::invalid_argument("Acquisition::add: no reader");
    if (interval.count() < 0) throw std::invalid_argument("Acquisition::add: an interval below zero");
    const std::lock_guard lock(mutex_);
    const BusKey bus = chip->bus();
    // Entries are kept behind unique_ptr so a worker's Entry reference stays valid when later adds
    // grow the vector. A due time of now makes the first reading due at once.
    entries_.push_back(std::make_unique<Entry>(Entry{std::move(chip), std::move(reader), interval, Clock::now()}));
    const int index = int(entries_.size() - 1);
    Worker& worker = worker_of(bus);
    worker.chips.push_back(index);
    if (running_ && !stopping_) start_worker(worker);
    // Wakes a worker that has no chips, or one waiting on a later due time, so it can re-pick.
    changed_.notify_all();
    return index;
}

void Acquisition::on_reading(Sink sink) {
    const std::lock_guard lock(mutex_);
    // Kept as a shared_ptr so deliver() can copy it under the lock and call it outside. A sink
    // that is replaced mid-call stays alive until that call ends.
    sink_ = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
}

void Acquisition::start() {
    const std::lock_guard lock(mutex_);
    if (running_) return;
    running_ = true;
    stopping_ = false;
    // Resetting the due times makes the first readings immediate after a restart as well.
    for (const auto& entry : entries_) entry->due = Clock::now();
    for (const auto& worker : workers_) start_worker(*worker);
}

void Acquisition::stop() {
    // A sink runs on a worker thread, and joining that thread from itself could never return.
    if (g_worker_of == this) throw std::logic_error("Acquisition::stop called from its own sink");
    std::vector<std::thread> threads;
    {
        const std::lock_guard lock(mutex_);
        // A second stop() made while the first is still joining returns at once.
        if (!running_ || stopping_) return;
        stopping_ = true;
        changed_.notify_all();
        // Threads are moved out so the joins happen without mutex_, which workers need in order to
        // leave their loop.
        for (const auto& worker : workers_)
            if (worker->thread.joinable()) threads.push_back(std::move(worker->thread));
    }
    for (std::thread& thread : threads) thread.join();
    const std::lock_guard lock(mutex_);
    running_ = false;
    stopping_ = false;
}

bool Acquisition::running() const {
    const std::lock_guard lock(mutex_);
    return running_;
}

void Acquisition::set_interval(int chip, std::chrono::nanoseconds interval) {
    if (interval.count() < 0) throw std::invalid_argument("Acquisition::set_interval: an interval below zero");
    const std::lock_guard lock(mutex_);
    Entry& e = const_cast<Entry&>(entry(chip));
    // The due time moves by the change in interval. For example, an interval of 100 ms raised to
    // 250 ms moves a reading due 100 ms after its last start to 250 ms after it.
    e.due += interval - e.interval;
    e.interval = interval;
    changed_.notify_all();
}

std::chrono::nanoseconds Acquisition::interval(int chip) const {
    const std::lock_guard lock(mutex_);
    return entry(chip).interval;
}

int Acquisition::size() const {
    const std::lock_guard lock(mutex_);
    return int(entries_.size());
}

Chip& Acquisition::chip(int index) const {
    const std::lock_guard lock(mutex_);
    return *entry(index).chip;
}

Reading Acquisition::read_now(int chip) {
    std::shared_ptr<Chip> target;
    Reader reader;
    {
        // The chip and reader are copied under the lock and the reading runs without it, so
        // workers and other calls go on. The shared_ptr keeps the chip alive.
        const std::lock_guard lock(mutex_);
        target = entry(chip).chip;
        reader = entry(chip).reader;
    }
    return take_reading(chip, *target, reader);
}

std::string Acquisition::sink_failure() const {
    const std::lock_guard lock(mutex_);
    return sink_failure_;
}

const Acquisition::Entry& Acquisition::entry(int chip) const {
    if (chip < 0 || std::size_t(chip) >= entries_.size())
        throw std::out_of_range("Acquisition: no chip " + std::to_string(chip) + " (it watches " +
                                std::to_string(entries_.size()) + ")");
    return *entries_[std::size_t(chip)];
}

Acquisition::Worker& Acquisition::worker_of(const BusKey& bus) {
    for (const auto& worker : workers_)
        if (worker->bus == bus) return *worker;
    // Workers sit behind unique_ptr because start_worker's thread keeps a reference to its Worker.
    workers_.push_back(std::make_unique<Worker>(Worker{bus, {}, {}}));
    return *workers_.back();
}

void Acquisition::start_worker(Worker& worker) {
    if (worker.thread.joinable()) return;
    // Does nothing if a thread is already running for this worker.
    worker.thread = std::thread([this, &worker] { run(worker); });
}

// The chip whose reading is longest due; on a tie the first added. A chip read just now is
// due one interval after its reading began, so with every chip behind they take turns.
int Acquisition::next_due(const Worker& worker) const {
    int next = -1;
    for (const int chip : worker.chips)
        if (next < 0 || entries_[std::size_t(chip)]->due < entries_[std::size_t(next)]->due) next = chip;
    return next;
}

// Waits for the bus in short steps, so that stop() never waits for another thread's use of it.
BusLock Acquisition::take_bus(Chip& chip) {
    // Returns an empty lock once stopping_ is set, which makes run() leave its loop.
    BusLock bus(bus_mutex(chip.bus()), std::defer_lock);
    while (!stopping_)
        if (bus.try_lock_for(kBusPatience)) return bus;
    return {};
}

void Acquisition::run(Worker& worker) {
    g_worker_of = this;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const int chip = next_due(worker);
        if (chip < 0) {
            // No chips on this bus yet: sleeps until add() or stop() notifies.
            changed_.wait(lock);
            continue;
        }
        Entry& e = *entries_[std::size_t(chip)];
        if (const Clock::time_point due = e.due; due > Clock::now()) {
            // Loops after waking, because an add() or set_interval() may have changed which chip
            // is due next.
            changed_.wait_until(lock, due);
            continue;
        }
        // mutex_ is released for the bus wait and the reading, so add(), set_interval() and stop()
        // are not blocked by the bus.
        lock.unlock();
        BusLock bus = take_bus(*e.chip);
        if (!bus) break;
        const Clock::time_point began = Clock::now();
        Reading reading;
        try {
            reading = take_reading(chip, *e.chip, e.reader);
        } catch (const ChipBusy& error) {  // a reader that let an event loop run on this thread
            reading = {chip, no_answer_row(error.what()), {}};
            reading.row.time = std::chrono::system_clock::now();
        }
        bus.unlock();
        lock.lock();
        // Counting from the start keeps the timing steady regardless of how long a reading takes.
        // With a 100 ms interval, a reading that started at 0 and took 30 ms is due again at 100
        // ms; one that took 150 ms is due at once.
        e.due = began + e.interval;
        lock.unlock();
        // Delivered outside both locks, so the sink may call the other members, except stop().
        deliver(reading);
        lock.lock();
    }
    g_worker_of = nullptr;
}

void Acquisition::deliver(const Reading& reading) {
    std::shared_ptr<const Sink> sink;
    {
        const std::lock_guard lock(mutex_);
        sink = sink_;
    }
    if (!sink) return;
    try {
        (*sink)(reading);
    } catch (const std::exception& error) {
        const std::lock_guard lock(mutex_);
        // Only the first failure is kept; later ones are dropped.
        if (sink_failure_.empty()) sink_failure_ = error.what();
    } catch (...) {
        const std::lock_guard lock(mutex_);
        if (sink_failure_.empty()) sink_failure_ = "the sink threw something that is not an exception";
    }
}

}  // namespace evalapp::chip
