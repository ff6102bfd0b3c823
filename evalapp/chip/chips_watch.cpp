#include "chip/chips_watch.h"

namespace evalapp::chip {

namespace {
// Longer than any watch lasts: a chip that gave its count is not read again.
constexpr auto kResting = std::chrono::hours(24 * 365);
}  // namespace

ChipsWatch::ChipsWatch(const std::vector<std::shared_ptr<Chip>>& chips, std::chrono::nanoseconds interval,
                       std::optional<uint64_t> count)
    : kept_(chips.size(), 0), count_(count) {
    if (count_ && *count_ == 0) {
        complete_ = chips.size();
        return;
    }
    for (const std::shared_ptr<Chip>& chip : chips) acquisition_.add(chip, interval);
    acquisition_.on_reading([this](const Reading& reading) { keep(reading); });
    acquisition_.start();
}

ChipsWatch::~ChipsWatch() { stop(); }

void ChipsWatch::stop() { acquisition_.stop(); }

// On the worker of the chip's bus, before it takes its next reading: a chip that gave its count
// rests from then on, so that the bus carries no reading nobody takes.
void ChipsWatch::keep(const Reading& reading) {
    bool rest = false;
    {
        const std::lock_guard lock(mutex_);
        uint64_t& kept = kept_.at(std::size_t(reading.chip));
        if (count_ && kept == *count_) return;
        waiting_.push_back(reading);
        rest = count_ && ++kept == *count_;
        if (rest) ++complete_;
    }
    if (rest) acquisition_.set_interval(reading.chip, kResting);
    arrived_.notify_all();
}

std::vector<Reading> ChipsWatch::take(std::chrono::nanoseconds patience) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, patience, [&] { return !waiting_.empty() || complete_ == kept_.size(); });
    std::vector<Reading> readings(std::make_move_iterator(waiting_.begin()), std::make_move_iterator(waiting_.end()));
    waiting_.clear();
    if (complete_ == kept_.size()) {
        lock.unlock();
        acquisition_.stop();  // nothing more is wanted from the buses
    }
    return readings;
}

bool ChipsWatch::done() const {
    const std::lock_guard lock(mutex_);
    return complete_ == kept_.size() && waiting_.empty();
}

}  // namespace evalapp::chip
