#pragma once
// A help document in a scratch folder and the help windows WinHelpA opened for it; every test
// ends with HELP_QUIT, so each starts with no help on the screen.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>

#include "help_window.h"

namespace vela::help::test {

class HelpTest : public testing::Test {
protected:
    // The guide's topics: context-1 at the top, the id "intro", context-2 far down, and the
    // word "thermistor" once, below "intro".
    void SetUp() override;
    void TearDown() override;

    QString help_file(const QString& window = {}) const;  // "<folder>/guide.hlp[>window]"
    QString document() const;
    int32_t win_help(const QString& file, uint32_t command, uintptr_t data, uint32_t owner = 0);
    int32_t win_help_text(const QString& file, uint32_t command, const char* text);

    // The open help window of the guide with that name; fails the test when there is none.
    HelpWindow* window_named(const QString& name);
    int open_window_count();
    QMessageBox* missing_file_message();

    QTemporaryDir folder;
};

}  // namespace vela::help::test
