#pragma once
// The wizard's message boxes pass through one replaceable function, so that something other
// than a person at the screen (the tests) can answer them.

#include <QMessageBox>
#include <QString>
#include <cstdint>
#include <functional>

namespace evalapp::search::legacy {

struct PromptRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;  // lines end in carriage returns (character 13), as the wizard writes them
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// Shows the request and returns the button pressed.
using PromptHandler = std::function<QMessageBox::StandardButton(QWidget* parent, const PromptRequest& request)>;
void set_prompt_handler(PromptHandler handler);  // empty: a modal message box
QMessageBox::StandardButton prompt(QWidget* parent, const PromptRequest& request);

// Asks whether to use the TMX7410 found on the SMBus at `address` (7-bit); Yes or No.
QMessageBox::StandardButton ask_use_device(QWidget* parent, uint8_t address);

}  // namespace evalapp::search::legacy
