// The GUI tests' main: the Qt application exists before any test makes a widget.

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <string>

#include "ui/application.h"
#include "virtual_machine.h"

namespace {

// Each test starts without remembered settings and never touches the user's own.
class FreshSettings : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        const QString folder = QString::fromStdString(vela::test::scratch_path("settings-" + std::to_string(++count_)));
        QDir(folder).removeRecursively();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    }
    int count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The program's own application object, so a failure that reaches the event loop takes
    // the fatal-error path the tests observe.
    evalapp::ui::Application app(argc, argv);
    evalapp::ui::install_message_pump();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    return RUN_ALL_TESTS();
}
