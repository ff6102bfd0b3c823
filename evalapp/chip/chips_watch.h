#pragma once
// A watch of one or several chips for a reader on a thread of its own (the tool's main thread,
// Python's generator): the acquisition reads them, and their readings wait here, in the order
// they were taken, until taken; each chip gives `count` readings and is read no more.
//
//   ChipsWatch watch(chips, std::chrono::seconds(1), 10);
//   while (!watch.done())
//       for (const Reading& r : watch.take(std::chrono::milliseconds(20))) ... r.chip, r.row ...

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "chip/acquisition.h"

namespace evalapp::chip {

class ChipsWatch {
public:
    // Starts reading `chips` (Reading::chip is the index in this list) every `interval`, or as
    // fast as each bus allows; without `count` until stopped.
    ChipsWatch(const std::vector<std::shared_ptr<Chip>>& chips, std::chrono::nanoseconds interval,
               std::optional<uint64_t> count);
    ~ChipsWatch();  // stops
    ChipsWatch(const ChipsWatch&) = delete;
    ChipsWatch& operator=(const ChipsWatch&) = delete;

    // The readings since the last call, oldest first; waits up to `patience` while there are
    // none and more are to come.
    std::vector<Reading> take(std::chrono::nanoseconds patience);
    // Every chip gave its count and every reading was taken.
    bool done() const;
    // Ends the reading under way on each bus and then reading; what was read stays to be taken.
    void stop();

private:
    void keep(const Reading& reading);  // the sink, on the workers' threads

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Reading> waiting_;
    std::vector<uint64_t> kept_;  // per chip
    uint64_t complete_ = 0;       // chips that gave their count
    std::optional<uint64_t> count_;
    Acquisition acquisition_;  // last: its workers end before what they hand readings to
};

}  // namespace evalapp::chip
