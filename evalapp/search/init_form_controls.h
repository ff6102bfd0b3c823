#pragma once
// The controls of the device-search wizard as laid out, in their state before the wizard
// loads: four pages stacked at one place beside the picture, the buttons in a row below.

#include <array>

class QCheckBox;
class QColor;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QWidget;

namespace evalapp::search {

struct InitFormControls {
    QLabel* Image1 = nullptr;
    QPushButton* CancelCMD = nullptr;
    QPushButton* BackCMD = nullptr;
    QPushButton* NextCMD = nullptr;
    QPushButton* FinishCMD = nullptr;

    QFrame* WelcomePanel = nullptr;
    QLabel* WelcomeLBL = nullptr;
    QLabel* WelcomeInstructionsLBL = nullptr;

    QFrame* SeclectComsMediumPanel = nullptr;
    QCheckBox* PPCheck = nullptr;
    QLabel* PPSearchDescLBL = nullptr;
    QCheckBox* SMBusCheck = nullptr;
    QLabel* SMBusSearchDescLBL = nullptr;
    QLineEdit* SMBusBaseAddressTXT = nullptr;
    QCheckBox* USBCheck = nullptr;
    QLabel* USBSearchDescLBL = nullptr;
    QLabel* SearchMediumInstLBL = nullptr;

    QFrame* SearchingPanel = nullptr;
    QLabel* SearchingLBL = nullptr;
    QLabel* SearchingDetailsLBL = nullptr;
    QProgressBar* SearchProgress = nullptr;

    QFrame* SearchResultsPanel = nullptr;
    QLabel* SearchResultsDescLBL = nullptr;
    QListWidget* SearchResultsLIST = nullptr;
    QLabel* SearchResultsLBL = nullptr;
    QLabel* SearchInsLBL = nullptr;
    QLabel* SearchCausesLBL = nullptr;  // why a medium found nothing; shown below a shorter list

    // The pages in order, welcome first.
    std::array<QFrame*, 4> pages() const {
        return {WelcomePanel, SeclectComsMediumPanel, SearchingPanel, SearchResultsPanel};
    }
};

// Creates the controls on `form`, each named as in the form.
InitFormControls build_init_form_controls(QWidget& form);

void set_text_colour(QWidget& widget, const QColor& colour);

}  // namespace evalapp::search
