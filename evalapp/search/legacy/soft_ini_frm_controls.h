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

struct SoftIniFrmControls {
    QWidget* Image1 = nullptr;

    QFrame* wiz_panelstart = nullptr;  // start page
    QLabel* wiz_panel0 = nullptr;

    QFrame* wiz_panel1 = nullptr;  // medium page
    QLabel* Label2 = nullptr;
    QRadioButton* Option1 = nullptr;  // parallel printer port
    QRadioButton* Option2 = nullptr;  // on-board SMBus
    QLabel* NT2000WarningLBL = nullptr;

    QFrame* wiz_panel2 = nullptr;  // instructions page
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label3 = nullptr;  // status line

    QFrame* wiz_panel3 = nullptr;  // result page
    QLabel* Label4 = nullptr;
    QLabel* Label1 = nullptr;

    QLabel* Label5 = nullptr;
    QLineEdit* SMBus_Base_Addr_txt = nullptr;
    QPushButton* Command3 = nullptr;  // Back
    QPushButton* Command2 = nullptr;  // Next, later Finish
    QPushButton* Command1 = nullptr;  // Cancel

    std::array<QFrame*, 4> pages() const { return {wiz_panelstart, wiz_panel1, wiz_panel2, wiz_panel3}; }
};

// Creates the controls on `form`, each named as in the form.
SoftIniFrmControls build_soft_ini_frm_controls(QWidget& form);

}  // namespace evalapp::search::legacy
