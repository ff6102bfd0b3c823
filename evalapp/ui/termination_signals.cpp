#include "ui/termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace evalapp::ui {

namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
// How long a refused close waits before it is tried again (a search holds the wizard).
constexpr int kRetryMs = 100;

int g_sockets[2] = {-1, -1};  // [0] read by the event loop, [1] written by the handler
struct sigaction g_previous[kSignals.size()];
// Set by the handler, cleared once the event loop has read: a signal that finds its own flag
// still set means the loop is stuck, and the process ends the default way.
std::atomic_flag g_unread[kSignals.size()];

std::size_t index_of(int number) {
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (kSignals[i] == number) return i;
    return 0;
}

// Only async-signal-safe calls in here.
void on_signal(int number) {
    const int saved_errno = errno;
    if (g_unread[index_of(number)].test_and_set()) {
        std::signal(number, SIG_DFL);
        std::raise(number);
    }
    const char byte = char(number);
    [[maybe_unused]] const ssize_t sent = ::write(g_sockets[1], &byte, 1);
    errno = saved_errno;
}

bool some_window_visible() {
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) return true;
    return false;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_sockets) != 0)
        throw std::runtime_error("cannot make the socket pair for the termination signals");
    notifier_ = new QSocketNotifier(g_sockets[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::on_signal_received);
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        g_unread[i].clear();
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    }
}

TerminationSignals::~TerminationSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete notifier_;
    for (int& fd : g_sockets) {
        ::close(fd);
        fd = -1;
    }
}

void TerminationSignals::on_signal_received() {
    char bytes[16];
    while (::read(g_sockets[0], bytes, sizeof bytes) > 0) {
    }
    for (std::atomic_flag& flag : g_unread) flag.clear();
    close_windows();
}

// As if the user closed every window: the wizard ends the program when it closes, the main
// window quits. A window that refuses for now (the wizard while it searches), or a signal
// taken by the library's message pump before the event loop runs, is tried again shortly.
void TerminationSignals::close_windows() {
    if (QThread::currentThread()->loopLevel() > 0) QApplication::closeAllWindows();
    if (QThread::currentThread()->loopLevel() == 0 || some_window_visible()) {
        QTimer::singleShot(kRetryMs, this, &TerminationSignals::close_windows);
        return;
    }
    QCoreApplication::quit();
}

}  // namespace evalapp::ui
