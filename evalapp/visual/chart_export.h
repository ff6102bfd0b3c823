#pragma once
// The strip chart's files: its ticks as CSV (the whole history or a stretch of time, at full
// resolution), written to a temporary file that replaces the target only when complete, and
// where the chart spills history that outgrows memory.

#include <QString>
#include <cstdint>

namespace evalapp::visual {

class TickHistory;

// Ticks [first, end) with the header; false when the file could not be written whole.
bool save_ticks_csv(const TickHistory& history, uint64_t first, uint64_t end, const QString& path);
// The ticks whose times lie within [from, to].
bool save_ticks_csv_between(const TickHistory& history, double from, double to, const QString& path);

// A new, unused file name for a spill file in the user's cache folder (created if missing).
std::string new_spill_path();

}  // namespace evalapp::visual
