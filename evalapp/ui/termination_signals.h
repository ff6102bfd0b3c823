#pragma once
// SIGINT, SIGTERM and SIGHUP end the program the way closing its windows does: the library's
// objects are released, the ports with them, and the bus trace is closed whole. A signal
// handler may do next to nothing, so it only writes the signal's number to a socket pair; the
// event loop reads it and closes the windows.

#include <QObject>

class QSocketNotifier;

namespace evalapp::ui {

class TerminationSignals : public QObject {
public:
    // Installs the handlers; one object at a time.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;  // puts the previous handlers back

private:
    void on_signal_received();
    void close_windows();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace evalapp::ui
