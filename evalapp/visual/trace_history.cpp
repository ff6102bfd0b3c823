/*
 * Keeps one trace's points in bounded memory. append holds every point of the last
 * full_resolution_span seconds in recent_. Points that age out are retired into the open bucket,
 * found by the key floor(time / width_). A point with another key closes that bucket into closed_.
 * Once closed_ reaches max_buckets, merge_pairs halves every key and doubles the width. revision_
 * rises on each retire and clear, so a cached decimated() can be reused while the revision is
 * unchanged.
 */
#include "visual/trace_history.h"

#include <cmath>

namespace evalapp::visual {

TraceHistory::TraceHistory() : TraceHistory(Limits{}) {}

TraceHistory::TraceHistory(const Limits& limits) : limits_(limits), width_(limits.first_bucket_width) {
    closed_.reserve(limits_.max_buckets);
}

void TraceHistory::append(double time, double value) {
    // A time that goes back is moved up to the newest time, so recent_ stays sorted and retirement
    // keys never decrease.
    if (!recent_.empty() && time < recent_.back().time) time = recent_.back().time;
    recent_.push_back(TracePoint{time, value});
    ++appended_;
    const double oldest_kept = time - limits_.full_resolution_span;
    // With a non-negative span, the point just pushed is never older than oldest_kept, so the loop
    // stops before recent_ empties.
    while (recent_.front().time < oldest_kept) {
        retire(recent_.front());
        recent_.pop_front();
    }
}

void TraceHistory::clear() {
    recent_.clear();
    closed_.clear();
    open_.reset();
    width_ = limits_.first_bucket_width;
    appended_ = 0;
    ++revision_;
}

// floor sends negative times down: with width 0.1, time -0.05 has key -1.
int64_t TraceHistory::key_of(double time) const { return int64_t(std::floor(time / width_)); }

void TraceHistory::widen(Bucket& bucket, const TracePoint& point) {
    if (point.value < bucket.low.value) bucket.low = point;
    if (point.value > bucket.high.value) bucket.high = point;
}

void TraceHistory::retire(const TracePoint& point) {
    ++revision_;
    // A point with the open bucket's key only widens it.
    if (open_ && open_->key == key_of(point.time)) return widen(*open_, point);
    if (open_) close_open_bucket();
    start_bucket(point);
}

// A merge can leave the last closed bucket covering this time again: then it is reopened.
void TraceHistory::start_bucket(const TracePoint& point) {
    const int64_t key = key_of(point.time);
    // After a width doubling, the last closed bucket's halved key can equal the new key: keys 10
    // and 11 both become 5.
    if (!closed_.empty() && closed_.back().key == key) {
        open_ = closed_.back();
        closed_.pop_back();
        return widen(*open_, point);
    }
    open_ = Bucket{key, point, point};
}

void TraceHistory::close_open_bucket() {
    closed_.push_back(*open_);
    open_.reset();
    // Merging once the limit is reached roughly halves closed_; the next merge comes only after it
    // fills again.
    if (closed_.size() >= limits_.max_buckets) merge_pairs();
}

// Buckets whose keys halve to the same key become one, in place.
void TraceHistory::merge_pairs() {
    width_ *= 2.0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < closed_.size(); ++i) {
        Bucket bucket = closed_[i];
        // Keys 6 and 7 both become 3; key -3 becomes -2, as floor(-1.5) does.
        bucket.key >>= 1;  // arithmetic shift: floor division for times before zero too
        if (kept > 0 && closed_[kept - 1].key == bucket.key) {
            widen(closed_[kept - 1], bucket.low);
            widen(closed_[kept - 1], bucket.high);
        } else {
            closed_[kept++] = bucket;
        }
    }
    closed_.resize(kept);
}

void TraceHistory::append_extremes(const Bucket& bucket, std::vector<TracePoint>& out) {
    // The two extremes go out in time order; a bucket whose low and high are the same point gives
    // one point.
    const bool low_first = bucket.low.time <= bucket.high.time;
    out.push_back(low_first ? bucket.low : bucket.high);
    if (bucket.low != bucket.high) out.push_back(low_first ? bucket.high : bucket.low);
}

std::vector<TracePoint> TraceHistory::decimated() const {
    std::vector<TracePoint> out;
    // Two points per bucket at most.
    out.reserve(2 * bucket_count());
    for (const Bucket& bucket : closed_) append_extremes(bucket, out);
    if (open_) append_extremes(*open_, out);
    return out;
}

std::vector<TracePoint> TraceHistory::points() const {
    std::vector<TracePoint> out = decimated();
    out.insert(out.end(), recent_.begin(), recent_.end());
    return out;
}

std::optional<TracePoint> TraceHistory::last() const {
    if (recent_.empty()) return std::nullopt;
    return recent_.back();
}

}  // namespace evalapp::visual
