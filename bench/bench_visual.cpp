// The visual display's costs on the virtual board, through the real library: one visual tick
// (four reads and the display updates, the chart's repaint left to its own timer), a repaint
// of a full chart, the chart's memory over a day of 1 ms points, and how soon the main window
// answers a click while the display runs at 1 ms ticks.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "link/device_link.h"
#include "mainwin/main_form.h"
#include "sim/world.h"
#include "ui/application.h"
#include "ui/highlight_label.h"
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

// The link as the wizard leaves it for the default board on the first parallel port, or for
// the chip on the host SMBus.
void use_medium(bool parallel_port) {
    sim::reset_process_world();
    evalapp::link::SharedState& s = evalapp::link::shared();
    s.comms_medium = parallel_port ? evalapp::link::kParallelPort : 0;
    s.port_address = 0x378;
    s.device_address = parallel_port ? 0x5C : 0x2E;
    const auto engine = evalapp::link::engine();
    evalapp::link::check(engine->put_DataInverted(VARIANT_FALSE), "DataInverted");
    evalapp::link::check(engine->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");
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
    use_medium(state.range(0) == 1);
    VisualTab tab;
    tab.enter_visual_tab();
    tab.Command1().click();  // Easy Setup: the chip converts, the internal channel is shown
    tab.visual_timer().stop();  // the loop below is the timer
    for (auto _ : state) tab.on_visual_timer_timeout();
    state.SetLabel(state.range(0) == 1 ? "parallel port" : "host SMBus");
}

// Fills the chart with `seconds` of 1 ms points on both traces.
void feed(StripChart& chart, double from, double seconds) {
    const long points = long(seconds * 1000.0);
    for (long i = 0; i < points; ++i) {
        const double t = from + double(i) * 0.001;
        chart.add_point_at(0, t, 25 + (i / 700) % 7);
        chart.add_point_at(1, t, 40 - (i / 900) % 11);
    }
}

// A repaint as the chart's timer runs it, with 17 ms of new points on each trace, after an
// hour of points: the full-resolution span is full and the folded part at its bucket limit.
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
    double plotted = 0;
    for (int trace : {0, 1}) plotted += double(chart.history(trace).points().size());
    state.counters["plotted_points"] = plotted;
}

// A day of 1 ms points on both traces, fed as fast as it goes, with the event loop running
// between seconds of points so the chart repaints as it would.
void BM_ChartDayFeed(benchmark::State& state) {
    constexpr int kHour = 3600;
    for (auto _ : state) {
        StripChart chart;
        chart.resize(393, 353);
        chart.show();
        const double rss_before = resident_mb();
        double rss_at_23h = 0.0;
        for (int second = 1; second <= 24 * kHour; ++second) {
            feed(chart, double(second - 1), 1.0);
            QCoreApplication::processEvents();
            if (second == 23 * kHour) rss_at_23h = resident_mb();
        }
        const double rss_at_24h = resident_mb();
        state.counters["points_per_trace"] = double(chart.history(0).appended());
        state.counters["buckets_per_trace"] = double(chart.history(0).bucket_count());
        state.counters["rss_start_MB"] = rss_before;
        state.counters["rss_24h_MB"] = rss_at_24h;
        state.counters["rss_growth_last_hour_MB"] = rss_at_24h - rss_at_23h;
    }
}

// The main window on the visual display with its timer running; each iteration clicks a
// channel label (a posted press and release, as the window system delivers them) and times
// until the click's handler has run.
void BM_ClickWhileRunning(benchmark::State& state) {
    use_medium(true);
    evalapp::mainwin::MainForm form;
    form.show();
    form.Main_Form_Tab().setCurrentIndex(2);
    evalapp::visual::VisualTab& tab = form.visual_tab();
    tab.Command1().click();
    QElapsedTimer clock;
    clock.start();
    qint64 answered = -1;
    for (int channel : {0, 1})
        QObject::connect(&tab.visualdisplaytext(channel), &evalapp::ui::HighlightLabel::clicked,
                         [&] { answered = clock.nsecsElapsed(); });
    std::vector<double> latencies;
    int channel = 1;
    for (auto _ : state) {
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);  // ticks and repaints
        QWidget& label = tab.visualdisplaytext(channel);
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
    state.counters["ticks_per_s"] = double(tab.Strip2().history(0).appended()) / (double(clock.elapsed()) / 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    register_servers();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    evalapp::ui::Application app(argc, argv);
    evalapp::ui::install_message_pump();
    benchmark::RegisterBenchmark("BM_VisualTick", BM_VisualTick)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ChartRepaint", BM_ChartRepaint)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ClickWhileRunning", BM_ClickWhileRunning)
        ->UseManualTime()
        ->Iterations(100)
        ->Unit(benchmark::kMillisecond);
    // Minutes of feeding: run it on its own with --benchmark_filter=DayFeed.
    benchmark::RegisterBenchmark("BM_ChartDayFeed", BM_ChartDayFeed)->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
