/*
 * Writes a stretch of tick history as CSV through QSaveFile, so a failed or partial write leaves
 * any earlier file at the path untouched, and names spill files in the cache folder. The
 * time-based export turns a closed time range into tick indices and hands them to the index-based
 * one.
 */
#include "visual/chart_export.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <atomic>

#include "visual/tick_csv.h"
#include "visual/tick_history.h"

namespace evalapp::visual {

bool save_ticks_csv(const TickHistory& history, uint64_t first, uint64_t end, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    TickCsv csv(history.origin());
    // A chunk counts as written only if every byte of it reached the file.
    const bool written = write_ticks_csv(history.store(), first, end, csv, [&](std::string_view text) {
        return file.write(text.data(), qint64(text.size())) == qint64(text.size());
    });
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool save_ticks_csv_between(const TickHistory& history, double from, double to, const QString& path) {
    const SampleStore& store = history.store();
    uint64_t end = store.lower_bound(to);
    while (end < store.size() && store.at(end).time <= to) ++end;  // ticks exactly at `to`
    return save_ticks_csv(history, store.lower_bound(from), end, path);
}

std::string new_spill_path() {
    static std::atomic<int> count{0};
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty()) return {};  // no spilling: memory only
    // A folder that cannot be made still gives the path: the failure to write there names it.
    QDir().mkpath(folder);
    // The process id keeps files of separate running copies apart and the counter keeps files of
    // one run apart; the counter is atomic, so calls from more than one thread still get different
    // numbers.
    const QString name = QStringLiteral("strip-chart-%1-%2.bin").arg(QCoreApplication::applicationPid()).arg(count++);
    return QDir(folder).filePath(name).toStdString();
}

}  // namespace evalapp::visual
