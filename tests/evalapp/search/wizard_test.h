#pragma once
// Drives the device-search wizard as a user would, against the virtual machine.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "program_fixture.h"
#include "search/init_form.h"

class QListWidget;

namespace evalapp::test {

class WizardTest : public ProgramTest {
protected:
    void TearDown() override;

    // A new wizard, shown, as the program starts it.
    search::InitForm& open_wizard();
    search::InitForm& wizard() { return *wizard_; }
    // The chip object Finish handed to the main window.
    chip::Chip& handed_chip();

    // The control of the wizard with that name; fails the test when there is none.
    template <class Widget>
    Widget& control(const char* name) {
        Widget* found = wizard_->findChild<Widget*>(QString::fromLatin1(name));
        if (!found) throw std::logic_error(std::string("no control ") + name);
        return *found;
    }
    QString text_of(const char* label);
    QColor colour_of(const char* label);

    void click(const char* button);
    void tick(const char* check_box, bool ticked);
    // From the welcome page, with these media ticked, Next until the results show.
    void search_with(bool parallel_port, bool smbus);
    void select_entry(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    QStringList entries();
    int selected_row();
    // Back, Next, Finish, Cancel: enabled?
    std::array<bool, 4> buttons();
    // The page in sight: 1 to 4, 0 for none.
    int page_in_sight();
    // The message boxes the wizard shows now.
    QList<QMessageBox*> message_boxes();

private:
    std::unique_ptr<search::InitForm> wizard_;
};

inline constexpr std::array<bool, 4> kWelcomeButtons = {false, true, false, true};
inline constexpr std::array<bool, 4> kMediaButtons = {true, true, false, true};
inline constexpr std::array<bool, 4> kSearchingButtons = {false, false, false, false};
inline constexpr std::array<bool, 4> kFoundButtons = {true, false, true, true};
inline constexpr std::array<bool, 4> kNothingFoundButtons = {true, false, false, true};

}  // namespace evalapp::test
