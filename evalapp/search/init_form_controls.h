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

// Each control keeps its form name as its object name, given beside it.
struct InitFormControls {
    QLabel* picture = nullptr;                      // "Image1": the strip on the left of every page
    QPushButton* cancel_button = nullptr;           // "CancelCMD"
    QPushButton* back_button = nullptr;             // "BackCMD"
    QPushButton* next_button = nullptr;             // "NextCMD"
    QPushButton* finish_button = nullptr;           // "FinishCMD"

    QFrame* welcome_page = nullptr;                 // "WelcomePanel"
    QLabel* welcome_label = nullptr;                // "WelcomeLBL"
    QLabel* welcome_instructions_label = nullptr;   // "WelcomeInstructionsLBL"

    QFrame* media_page = nullptr;                   // "SeclectComsMediumPanel"
    QCheckBox* parallel_port_box = nullptr;         // "PPCheck"
    QLabel* parallel_port_description = nullptr;    // "PPSearchDescLBL"
    QCheckBox* smbus_box = nullptr;                 // "SMBusCheck"
    QLabel* smbus_description = nullptr;            // "SMBusSearchDescLBL"
    QLineEdit* smbus_base_address_entry = nullptr;  // "SMBusBaseAddressTXT"
    QCheckBox* usb_box = nullptr;                   // "USBCheck"
    QLabel* usb_description = nullptr;              // "USBSearchDescLBL"
    QLabel* media_instructions_label = nullptr;     // "SearchMediumInstLBL"

    QFrame* searching_page = nullptr;               // "SearchingPanel"
    QLabel* searching_label = nullptr;              // "SearchingLBL": the page's heading
    QLabel* searching_details_label = nullptr;      // "SearchingDetailsLBL"
    QProgressBar* progress_bar = nullptr;           // "SearchProgress"

    QFrame* results_page = nullptr;                 // "SearchResultsPanel"
    QLabel* results_title_label = nullptr;          // "SearchResultsDescLBL": "Search Results"
    QListWidget* results_list = nullptr;            // "SearchResultsLIST"
    QLabel* results_summary_label = nullptr;        // "SearchResultsLBL": what was found
    QLabel* results_instructions_label = nullptr;   // "SearchInsLBL": what to press next
    QLabel* causes_label = nullptr;                 // "SearchCausesLBL": why a medium found nothing

    // The pages in order, welcome first.
    std::array<QFrame*, 4> pages() const {
        return {welcome_page, media_page, searching_page, results_page};
    }
};

// Creates the controls on `form`, each named as in the form.
InitFormControls build_init_form_controls(QWidget& form);

void set_text_colour(QWidget& widget, const QColor& colour);

}  // namespace evalapp::search
