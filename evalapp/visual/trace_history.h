#pragma once
// The points of one strip-chart trace, kept in bounded memory however long the chart runs.
// The newest stretch of time (the full-resolution span) keeps every point. Older points are
// folded into buckets of equal width that keep the lowest and the highest point each; when
// the buckets reach their limit, neighbours are merged pairwise and the width doubles. So
// memory stays flat, and the old part still shows every excursion, at coarser time.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace evalapp::visual {

struct TracePoint {
    double time;  // seconds
    double value;
    friend bool operator==(const TracePoint&, const TracePoint&) = default;
};

class TraceHistory {
public:
    struct Limits {
        double full_resolution_span = 120.0;  // seconds
        std::size_t max_buckets = 4096;
        double first_bucket_width = 0.1;  // seconds
    };

    TraceHistory();
    explicit TraceHistory(const Limits& limits);

    // Times must not go back; an earlier time is taken as the last one.
    void append(double time, double value);
    void clear();

    const std::deque<TracePoint>& recent() const { return recent_; }
    // The folded older points, lowest and highest of each bucket in time order.
    std::vector<TracePoint> decimated() const;
    // Everything, oldest first: decimated() then recent().
    std::vector<TracePoint> points() const;
    std::optional<TracePoint> last() const;

    uint64_t appended() const { return appended_; }  // points appended since the last clear
    // Changes whenever decimated() would give something else.
    uint64_t decimated_revision() const { return revision_; }
    std::size_t bucket_count() const { return closed_.size() + (open_ ? 1 : 0); }
    double bucket_width() const { return width_; }
    const Limits& limits() const { return limits_; }

private:
    struct Bucket {
        int64_t key;  // start time / width
        TracePoint low;
        TracePoint high;
    };

    void retire(const TracePoint& point);
    void start_bucket(const TracePoint& point);
    void close_open_bucket();
    void merge_pairs();
    int64_t key_of(double time) const;
    static void widen(Bucket& bucket, const TracePoint& point);
    static void append_extremes(const Bucket& bucket, std::vector<TracePoint>& out);

    Limits limits_;
    std::deque<TracePoint> recent_;
    std::vector<Bucket> closed_;
    std::optional<Bucket> open_;
    double width_;
    uint64_t appended_ = 0;
    uint64_t revision_ = 0;
};

}  // namespace evalapp::visual
