// The wizard's progress bar as the search's progress.

#include <QCoreApplication>
#include <QProgressBar>
#include <algorithm>

#include "search/search_progress_bar.h"

#include "chip/device_search.h"

namespace evalapp::search {

namespace {

// The search holds the user-interface thread, so the bar is painted from here; user input
// waits until the search is over.
class ProgressBarProgress : public chip::SearchProgress {
public:
    explicit ProgressBarProgress(QProgressBar& bar) : bar_(bar) {}
    void start(int maximum) override {
        bar_.setMaximum(maximum);
        bar_.setValue(0);
    }
    void advance(int step) override {
        bar_.setValue(std::min(bar_.value() + step, bar_.maximum()));
        bar_.repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QProgressBar& bar_;
};

}  // namespace

void run_search(chip::DeviceSearch& search, const chip::SearchMedia& media, QProgressBar& progress) {
    ProgressBarProgress bar(progress);
    search.run_search(media, bar);
}

}  // namespace evalapp::search
