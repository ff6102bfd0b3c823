#pragma once
// The main window as a finished device search leaves it: the link set to the TMX7410 on the
// virtual board's first port (0x378, device 0x5C, non-inverted), the window loaded but not yet
// shown. Help windows, message boxes and the about box are gone after each test.

#include <QString>
#include <memory>

#include "mainwin/main_form.h"
#include "program_fixture.h"

namespace vela::help {
class HelpWindow;
}

namespace evalapp::test {

class MainFormTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    mainwin::MainForm& form() { return *form_; }
    // Shows the window and waits until it is exposed and active.
    void show_form();
    void switch_to_tab(int tab);

    // The help window of the program's help document with that window name, or nullptr.
    static vela::help::HelpWindow* help_window(const QString& window_name = {});
    static QString help_document();

private:
    std::unique_ptr<mainwin::MainForm> form_;
};

}  // namespace evalapp::test
