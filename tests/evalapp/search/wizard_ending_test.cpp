// Closing the wizard before Finish, by Cancel or by its frame, ends the program; the main
// window the search loaded goes with it, never shown.

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>

#include "wizard_test.h"

namespace evalapp::test {
namespace {

enum class Closing { cancel_button, window_frame };

struct EndingCase {
    int page;  // reached before closing
    Closing closing;
};
void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << "page " << c.page << (c.closing == Closing::cancel_button ? ", Cancel" : ", window frame");
}

class WizardEndingTest : public WizardTest, public testing::WithParamInterface<EndingCase> {
protected:
    void go_to_page(int page) {
        if (page >= 2) click("NextCMD");
        if (page == 4) click("NextCMD");
        ASSERT_EQ(page_in_sight(), page);
    }
    void close_wizard(Closing closing) {
        if (closing == Closing::cancel_button)
            click("CancelCMD");
        else
            wizard().close();
    }
};

TEST_P(WizardEndingTest, ClosingBeforeFinishEndsTheProgram) {
    const EndingCase& ending = GetParam();
    open_wizard();
    QSignalSpy ended(&wizard(), &search::InitForm::program_ended);
    go_to_page(ending.page);
    close_wizard(ending.closing);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(wizard().isVisible());
    EXPECT_EQ(wizard().main_form(), nullptr);
}

TEST_P(WizardEndingTest, EventLoopStops) {
    const EndingCase& ending = GetParam();
    open_wizard();
    go_to_page(ending.page);
    QTimer close_soon, safety_net;
    close_soon.setSingleShot(true);
    safety_net.setSingleShot(true);
    QObject::connect(&close_soon, &QTimer::timeout, [&] { close_wizard(ending.closing); });
    QObject::connect(&safety_net, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    close_soon.start(0);
    safety_net.start(30000);  // only for a wizard that fails to end the program
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

INSTANTIATE_TEST_SUITE_P(PagesAndWays, WizardEndingTest,
                         testing::Values(EndingCase{1, Closing::cancel_button}, EndingCase{2, Closing::window_frame},
                                         EndingCase{4, Closing::cancel_button}, EndingCase{4, Closing::window_frame}));

}  // namespace
}  // namespace evalapp::test
