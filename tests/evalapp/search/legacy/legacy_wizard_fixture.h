#pragma once
// Drives the legacy wizard as a user would, over a stand-in main window, against the virtual
// machine. Message boxes are answered from a script and the program's end is counted.

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "mainwin/main_form.h"
#include "program_fixture.h"
#include "search/legacy/legacy_prompt.h"
#include "search/legacy/soft_ini_frm.h"

class QFrame;

namespace evalapp::test {

class LegacyWizardTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads and shows a new wizard over the main window, as the main window does.
    search::legacy::soft_ini_frm& open_wizard();
    search::legacy::soft_ini_frm& wizard();
    // False once the wizard has closed (and deleted itself).
    bool wizard_open();

    template <class Widget>
    Widget& control(const char* name) {
        Widget* found = wizard().findChild<Widget*>(QString::fromLatin1(name));
        if (!found) throw std::logic_error(std::string("no control ") + name);
        return *found;
    }
    QString text_of(const char* label);
    void click(const char* button);
    void choose(const char* option);
    void enter_base_address(const QString& text);
    // From the start page: Next to the medium page, the option, Next, Next (the search).
    void search_on(const char* option);
    // The one page in sight, by name; empty when not exactly one is.
    QString page_in_sight();

    // The engine's polarity as the library reports it.
    bool data_inverted();
    // Builds a new machine but keeps the library's root object, as when boards are swapped
    // while the program runs. world() and board_chip() still refer to the machine before.
    static void swap_machine(std::string_view topology);
    // PortReads each port of the current machine has seen, in topology order.
    std::vector<int> port_reads();

    // The main window the wizard hands its find to, on the test's library; made at first use.
    mainwin::MainForm& main_window();
    // The chip object as the wizard's search leaves its link.
    chip::Chip searched_chip() { return chip::Chip(library(), wizard().search().link()); }

    std::vector<search::legacy::PromptRequest> prompts;  // every message box, in order
    std::deque<QMessageBox::StandardButton> answers;     // given in order; then the first button
    std::function<void()> when_asked;                    // runs at every message box, before the answer
    int program_ends = 0;

private:
    QMessageBox::StandardButton answer(const search::legacy::PromptRequest& request);
    static uint64_t status_reads_per_port_read();

    QPointer<search::legacy::soft_ini_frm> wizard_;
    std::unique_ptr<mainwin::MainForm> main_window_;
};

}  // namespace evalapp::test
