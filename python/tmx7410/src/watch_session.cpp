/*
 * Bridges the core's ChipsWatch to Python. The constructor takes shared ownership of each
 * session's chip and turns seconds into nanoseconds. take and stop release Python's lock while
 * they block; take then builds one tuple per reading once the lock is held again.
 */
#include "watch_session.h"

#include <chrono>

#include "chip/watch_row.h"

namespace py = pybind11;

namespace tmxpy {

namespace chip = evalapp::chip;

namespace {

// duration_cast truncates toward zero: 0.25 gives 250000000 ns, and fractions of a nanosecond are
// dropped.
std::chrono::nanoseconds seconds(double value) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(value));
}

// `field` is a pointer to a WatchValues member; when the chip did not answer, the whole optional
// is empty and each field becomes None.
py::object or_none(const std::optional<chip::WatchValues>& values, auto field) {
    return values ? py::object(py::int_((*values).*field)) : py::object(py::none());
}

}  // namespace

WatchSession::WatchSession(const std::vector<ChipSession*>& chips, double interval, std::optional<uint64_t> count) {
    std::vector<std::shared_ptr<chip::Chip>> held;
    for (const ChipSession* session : chips) held.push_back(session->held());
    watch_ = std::make_unique<chip::ChipsWatch>(held, seconds(interval), count);
}

py::list WatchSession::take(double patience) {
    std::vector<chip::Reading> readings;
    {
        const py::gil_scoped_release unlocked;
        readings = watch_->take(seconds(patience));
    }
    py::list rows;
    for (const chip::Reading& r : readings) {
        // Time since the epoch is truncated to whole milliseconds.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(r.row.time.time_since_epoch()).count();
        const auto& v = r.row.values;
        rows.append(py::make_tuple(r.chip, ms, or_none(v, &chip::WatchValues::internal_c),
                                   or_none(v, &chip::WatchValues::external_c), or_none(v, &chip::WatchValues::fan_drive),
                                   or_none(v, &chip::WatchValues::interrupt_status), std::string(r.row.status())));
    }
    return rows;
}

// done() keeps Python's lock; only stop and take release it while they wait.
void WatchSession::stop() {
    const py::gil_scoped_release unlocked;  // the reading under way on each bus ends first
    watch_->stop();
}

}  // namespace tmxpy
