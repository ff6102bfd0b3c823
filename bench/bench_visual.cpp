// The visual display's costs on the virtual board, through the real library: one visual tick
// (four reads and the display updates with the fan trace, limit lines and events on, the
// chart's repaint left to its own timer), a repaint
// after an hour of ticks, a day of 1 ms ticks (memory, drawing a day down to a second, an
// hour's export), and how soon the main window answers a click while the display runs, on the
// default board and on a slow one: a chamber of eight chips on buses that take the real ones'
// time, the display watching a chip on a USB-I2C bridge (1 ms a transfer, four a tick).

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "chip/acquisition.h"
#include "chip/chip.h"
#include "chip/link_error.h"
#include "mainwin/main_form.h"
#include "sim/world.h"
#include "ui/application.h"
#include "ui/highlight_label.h"
#include "visual/event_log.h"
#include "visual/strip_chart.h"
#include "visual/visual_tab.h"

namespace {

using evalapp::visual::StripChart;
using evalapp::visual::VisualTab;

// The program finds the library registered; so does the bench, in a registry of its own.
void register_servers() {
    const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const std::string registry = "/tmp/bench-visual-registry-" + std::to_string(getpid());
    std::filesystem::remove(registry);
    setenv("VELA_COM_REGISTRY", registry.c_str(), 1);
    setenv("VELA_DEVICES", "virtual", 1);
    for (const char* server : {"libVelaComPort01.so", "libOsInfo.so"}) {
        const int status = std::system((folder + "/regsvr " + folder + "/" + server + " >/dev/null").c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
    }
}

// The board shared through a state file, as the program has it by default.
const std::string& state_file() {
    static const std::string path = "/tmp/bench-visual-board-" + std::to_string(getpid()) + ".state";
    return path;
}

// A chip object as the wizard leaves it for the default board on the first parallel port, or
// for the chip on the host SMBus; on a private board or the shared one.
std::unique_ptr<evalapp::chip::Chip> chip_on(bool parallel_port, bool shared = false) {
    sim::World& world = sim::reset_process_world();
    if (shared) world.share_state(state_file(), sim::BoardStateFile::Start::reset);
    evalapp::chip::Library library;
    const auto engine = library.engine();
    evalapp::chip::check(engine->put_DataInverted(VARIANT_FALSE), "DataInverted");
    evalapp::chip::check(engine->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");
    using evalapp::chip::Medium;
    return std::make_unique<evalapp::chip::Chip>(
        library, evalapp::chip::Link{.medium = parallel_port ? Medium::printer_port : Medium::host_smbus,
                                     .port_address = 0x378,
                                     .device_address = uint8_t(parallel_port ? 0x5C : 0x2E)});
}

// The slow board: two boards on LPC parallel ports (1.5 us a port access) and six chips each on
// a USB-I2C bridge of its own, i2c-1 to i2c-6 (1 ms a transfer).
constexpr const char* kChamber =
    "port 0x378 board chip time=1.5us; port 0x278 board chip time=1.5us; i2c 1 chip time=1ms; i2c 2 chip time=1ms; "
    "i2c 3 chip time=1ms; i2c 4 chip time=1ms; i2c 5 chip time=1ms; i2c 6 chip time=1ms";

evalapp::chip::Link bridge_link(int number) {
    evalapp::chip::Link link{.medium = evalapp::chip::Medium::i2c_adapter, .device_address = 0x2E};
    link.adapter.number = number;
    link.adapter.kind = evalapp::chip::Adapter::Kind::usb;
    return link;
}

// The chip on the chamber's first bridge.
std::unique_ptr<evalapp::chip::Chip> chip_in_chamber() {
    sim::reset_process_world(kChamber);
    return std::make_unique<evalapp::chip::Chip>(evalapp::chip::Library(), bridge_link(1));
}

double resident_mb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_VisualTick(benchmark::State& state) {
    const bool shared = state.range(1) == 1;
    const auto chip = chip_on(state.range(0) == 1, shared);
    VisualTab tab;
    tab.set_chip(chip.get());
    tab.enter_visual_tab();
    tab.easy_setup_button().click();  // Easy Setup: the chip converts, the limit lines are known
    tab.visual_timer().stop();  // the loop below is the timer
    tab.strip_chart().show_fan_trace(true);
    for (int i = 0; i < 100; ++i)  // a hundred alarms in the list and on the time axis
        tab.strip_chart().events().add({std::chrono::system_clock::now(), evalapp::visual::EventKind::alarm, "alarm",
                                        i % 2, 90, 85, std::nullopt});
    for (auto _ : state) tab.on_visual_timer_timeout();
    state.SetLabel(std::string(state.range(0) == 1 ? "parallel port" : "host SMBus") +
                   (shared ? ", shared board" : ""));
}

// Fills the chart with `seconds` of 1 ms ticks.
void feed(StripChart& chart, double from, double seconds) {
    const long ticks = std::lround(seconds * 1000.0);
    const long first = std::lround(from * 1000.0);
    for (long i = first; i < first + ticks; ++i)
        chart.add_tick_at(double(i) * 0.001, int(25 + (i / 700) % 7), int(40 - (i / 900) % 11));
}

// A repaint as the chart's timer runs it, with 17 ms of new ticks, after an hour of ticks.
void BM_ChartRepaint(benchmark::State& state) {
    StripChart chart;
    chart.resize(393, 353);  // its size on the tab
    chart.show();
    const double hour = 3600.0;
    feed(chart, 0.0, hour);
    chart.repaint_now();
    double now = hour;
    for (auto _ : state) {
        state.PauseTiming();
        feed(chart, now, 0.017);
        now += 0.017;
        state.ResumeTiming();
        chart.repaint_now();
    }
    state.counters["values_read"] = double(chart.drawn().values_read);
}

// Milliseconds to show [from, to] (query, plot data and replot), the best of a few.
double draw_ms(StripChart& chart, double from, double to) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        chart.show_time_range(from, to);
        best = std::min(best, double(timer.nsecsElapsed()) * 1e-6);
    }
    return best;
}

// A day of 1 ms ticks (86.4 million, both traces), fed as fast as it goes with the event loop
// running between minutes of ticks so the chart repaints as it would; then the resident
// memory, the time to draw a day, an hour, a minute and a second of it (at the tab's size and
// at 3840 x 2160), and to export an hour at full resolution.
void BM_ChartDay(benchmark::State& state) {
    constexpr int kHour = 3600;
    for (auto _ : state) {
        StripChart chart;
        chart.resize(393, 353);
        chart.show();
        const double rss_before = resident_mb();
        double rss_at_23h = 0.0;
        QElapsedTimer feeding;
        feeding.start();
        for (int minute = 0; minute < 24 * 60; ++minute) {
            feed(chart, minute * 60.0, 60.0);
            QCoreApplication::processEvents();
            if ((minute + 1) * 60 == 23 * kHour) rss_at_23h = resident_mb();
        }
        state.counters["feed_s"] = double(feeding.elapsed()) / 1e3;
        const double rss_at_24h = resident_mb();
        state.counters["ticks"] = double(chart.history().size());
        state.counters["rss_start_MB"] = rss_before;
        state.counters["rss_23h_MB"] = rss_at_23h;
        state.counters["rss_24h_MB"] = rss_at_24h;
        state.counters["spilled_MB"] = double(chart.history().store().spilled_blocks()) *
                                       double(chart.history().store().options().block_ticks) * 13.0 / 1048576.0;
        const double day = 24.0 * kHour;
        state.counters["draw_day_ms"] = draw_ms(chart, 0.0, day);
        state.counters["draw_hour_ms"] = draw_ms(chart, 5.5 * kHour, 6.5 * kHour);  // old, spilled data
        state.counters["draw_minute_ms"] = draw_ms(chart, 3.0 * kHour, 3.0 * kHour + 60.0);
        state.counters["draw_second_ms"] = draw_ms(chart, 2.0 * kHour, 2.0 * kHour + 1.0);
        state.counters["values_read_second"] = double(chart.drawn().values_read);
        chart.resize(3840, 2160);  // a maximised window on a 4K screen
        QCoreApplication::processEvents();
        state.counters["draw_day_4k_ms"] = draw_ms(chart, 0.0, day);
        state.counters["draw_hour_4k_ms"] = draw_ms(chart, 5.5 * kHour, 6.5 * kHour);
        state.counters["draw_second_4k_ms"] = draw_ms(chart, 2.0 * kHour, 2.0 * kHour + 1.0);
        chart.resize(393, 353);
        const QString path = QStringLiteral("/tmp/bench-visual-hour-%1.csv").arg(getpid());
        QElapsedTimer exporting;
        exporting.start();
        chart.show_time_range(10.0 * kHour, 11.0 * kHour);
        const bool exported = chart.export_visible_csv(path);
        state.counters["export_hour_s"] = double(exporting.elapsed()) / 1e3;
        state.counters["export_hour_MB"] = double(QFileInfo(path).size()) / 1048576.0;
        if (!exported) state.SkipWithError("the hour could not be exported");
        QFile::remove(path);
        state.counters["rss_after_MB"] = resident_mb();
    }
}

// The main window on the visual display with its timer running; each iteration clicks a
// channel label (a posted press and release, as the window system delivers them) and times
// until the click's handler has run. Argument: 0 the default board's chip on the parallel port,
// 1 the slow board's chip on a bridge, 2 the same with the slow board's seven other chips
// watched by an acquisition of their own.
void BM_ClickWhileRunning(benchmark::State& state) {
    evalapp::mainwin::MainForm form;
    form.use_chip(state.range(0) >= 1 ? chip_in_chamber() : chip_on(true));
    // Argument 2: the chamber's seven other chips watched as well, each as fast as its bus allows.
    evalapp::chip::Acquisition chamber;
    if (state.range(0) == 2) {
        evalapp::chip::Library library;
        const auto engine = library.engine();
        evalapp::chip::check(engine->put_DataInverted(VARIANT_FALSE), "DataInverted");
        evalapp::chip::check(engine->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");
        for (int32_t port : {0x378, 0x278})
            chamber.add(std::make_shared<evalapp::chip::Chip>(
                            library, evalapp::chip::Link{.medium = evalapp::chip::Medium::printer_port,
                                                         .port_address = port, .device_address = 0x5C}),
                        {});
        for (int bridge = 2; bridge <= 6; ++bridge)
            chamber.add(std::make_shared<evalapp::chip::Chip>(library, bridge_link(bridge)), {});
        chamber.start();
    }
    form.show();
    form.tabs().setCurrentIndex(2);
    evalapp::visual::VisualTab& tab = form.visual_tab();
    tab.easy_setup_button().click();
    QElapsedTimer clock;
    clock.start();
    qint64 answered = -1;
    for (int channel : {0, 1})
        QObject::connect(&tab.channel_label(channel), &evalapp::ui::HighlightLabel::clicked,
                         [&] { answered = clock.nsecsElapsed(); });
    std::vector<double> latencies;
    int channel = 1;
    for (auto _ : state) {
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);  // ticks and repaints
        QWidget& label = tab.channel_label(channel);
        const QPointF at(3, 3);
        answered = -1;
        const qint64 posted = clock.nsecsElapsed();
        const QPointF global = label.mapToGlobal(at);
        QCoreApplication::postEvent(&label, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(&label, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
        while (answered < 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double seconds = double(answered - posted) * 1e-9;
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1e3);
        channel = 1 - channel;
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["max_ms"] = latencies.back();
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    state.SetLabel(state.range(0) == 0   ? "default board, parallel port"
                   : state.range(0) == 1 ? "slow board, a chip on a USB bridge"
                                         : "slow board, a chip on a USB bridge, seven others watched too");
    chamber.stop();
    state.counters["ticks_per_s"] = double(tab.strip_chart().history().size()) / (double(clock.elapsed()) / 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    register_servers();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    evalapp::ui::Application app(argc, argv);
    evalapp::ui::install_message_pump();
    benchmark::RegisterBenchmark("BM_VisualTick", BM_VisualTick)
        ->Args({1, 0})
        ->Args({0, 0})
        ->Args({1, 1})
        ->Args({0, 1})
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ChartRepaint", BM_ChartRepaint)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ClickWhileRunning", BM_ClickWhileRunning)
        ->Arg(0)
        ->Arg(1)
        ->Arg(2)
        ->UseManualTime()
        ->Iterations(200)
        ->Unit(benchmark::kMillisecond);
    // Minutes of feeding: run it on its own with --benchmark_filter=ChartDay.
    benchmark::RegisterBenchmark("BM_ChartDay", BM_ChartDay)->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(state_file().c_str());
    return 0;
}
