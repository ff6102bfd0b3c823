// The device search's costs on the virtual machine: from main() to the wizard on the screen
// (printed once, cold), the wizard's load again with the process warm, and the search itself
// with the default topology, through the real library.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProgressBar>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "chip/chip.h"
#include "chip/device_search.h"
#include "search/init_form.h"
#include "search/search_progress_bar.h"
#include "ui/application.h"

namespace {

// The program finds the library and OsInfo registered; so does the bench, in a registry of its own.
void register_servers() {
    const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const std::string registry = "/tmp/bench-search-registry-" + std::to_string(getpid());
    std::filesystem::remove(registry);
    setenv("VELA_COM_REGISTRY", registry.c_str(), 1);
    setenv("VELA_DEVICES", "virtual", 1);
    unsetenv("VELA_VIRTUAL_BOARD");
    for (const char* server : {"libVelaComPort01.so", "libOsInfo.so"}) {
        const int status = std::system((folder + "/regsvr " + folder + "/" + server + " >/dev/null").c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
    }
}

void wait_until_exposed(QWidget& window) {
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void BM_WizardShown(benchmark::State& state) {
    for (auto _ : state) {
        evalapp::search::InitForm wizard;  // its load creates a library root of its own
        wizard.show();
        wait_until_exposed(wizard);
    }
}

void BM_Search(benchmark::State& state, evalapp::chip::SearchMedia media) {
    QProgressBar progress;
    progress.show();
    wait_until_exposed(progress);
    evalapp::chip::DeviceSearch search{evalapp::chip::Library()};
    for (auto _ : state) {
        evalapp::search::run_search(search, media, progress);
        benchmark::DoNotOptimize(search.fill_result_list());
        search.clear_results();
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_servers();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto started = std::chrono::steady_clock::now();
    evalapp::ui::Application app(argc, argv);
    evalapp::ui::install_message_pump();
    {
        evalapp::search::InitForm wizard;
        wizard.show();
        wait_until_exposed(wizard);
        const std::chrono::duration<double, std::milli> shown = std::chrono::steady_clock::now() - started;
        std::printf("main() to the wizard shown, cold: %.1f ms\n", shown.count());
    }
    benchmark::RegisterBenchmark("BM_WizardShown", BM_WizardShown)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Search/parallel_port", BM_Search, evalapp::chip::SearchMedia{true, false, false})
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Search/both_media", BM_Search, evalapp::chip::SearchMedia{true, true, false})
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
