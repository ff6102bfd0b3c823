#pragma once
// The controls of the legacy wizard as laid out, in their state before it loads: a picture
// on the left, four pages stacked beside it (only one in sight), the SMBus base-address box
// under the picture and the buttons along the bottom.

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace evalapp::search::legacy {

// Each control keeps its form name as its object name, given beside it.
struct SoftIniFrmControls {
    QWidget* picture = nullptr;                    // "Image1"

    QFrame* start_page = nullptr;                  // "wiz_panelstart"
    QLabel* introduction_label = nullptr;          // "wiz_panel0"

    QFrame* medium_page = nullptr;                 // "wiz_panel1"
    QLabel* medium_question_label = nullptr;       // "Label2"
    QRadioButton* parallel_port_option = nullptr;  // "Option1": parallel printer port
    QRadioButton* smbus_option = nullptr;          // "Option2": on-board SMBus
    QLabel* smbus_warning_label = nullptr;         // "NT2000WarningLBL": no SMBus on this platform

    QFrame* instructions_page = nullptr;           // "wiz_panel2"
    QLabel* printer_port_heading = nullptr;        // "Label6"
    QLabel* printer_port_instructions = nullptr;   // "Label7"
    QLabel* status_label = nullptr;                // "Label3": the status line

    QFrame* result_page = nullptr;                 // "wiz_panel3"
    QLabel* result_label = nullptr;                // "Label4": found or not found
    QLabel* device_address_label = nullptr;        // "Label1", placed out of sight

    QLabel* base_address_caption = nullptr;        // "Label5"
    QLineEdit* base_address_entry = nullptr;       // "SMBus_Base_Addr_txt": the SMBus base address
    QPushButton* back_button = nullptr;            // "Command3"
    QPushButton* next_button = nullptr;            // "Command2": Next, on the result page Finish
    QPushButton* cancel_button = nullptr;          // "Command1"

    std::array<QFrame*, 4> pages() const { return {start_page, medium_page, instructions_page, result_page}; }
};

// Creates the controls on `form`, each named as in the form.
SoftIniFrmControls build_soft_ini_frm_controls(QWidget& form);

}  // namespace evalapp::search::legacy
