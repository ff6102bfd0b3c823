/*
 * Builds every wizard control from constant tables. Each row names a member of SoftIniFrmControls
 * by pointer-to-member and gives its object name, its place in twips and its first state.
 * build_soft_ini_frm_controls calls the builders in a fixed order. Panels come first, because
 * labels and options are created inside them. Labels come next, so fit_status_line can measure
 * them. Inputs come last, as the radio buttons sit on the medium page. Every widget is created
 * with a parent, so Qt deletes it with the form, and the returned struct holds plain pointers
 * only.
 */
#include "search/legacy/soft_ini_frm_controls.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "mainwin/chip_picture.h"
#include "mainwin/windows_font.h"
#include "search/legacy/legacy_texts.h"
#include "ui/twips.h"

namespace evalapp::search::legacy {

namespace {

using chip::kChipName;
using ui::twips_rect;
using Controls = SoftIniFrmControls;

// Point size of the form's default font, used by most labels.
constexpr qreal kFormPoints = 8.25;
const QColor kDarkRed(0xC0, 0x00, 0x00);

// One raised panel per wizard page; all four share one spot, except the instructions page, which
// starts further right and is narrower.
struct PanelLayout {
    QFrame* Controls::*control;
    const char* name;
    QRect place;
};
const PanelLayout kPanels[] = {
    {&Controls::start_page, "wiz_panelstart", twips_rect(1080, 240, 3495, 2415)},
    {&Controls::medium_page, "wiz_panel1", twips_rect(1080, 240, 3495, 2415)},
    {&Controls::instructions_page, "wiz_panel2", twips_rect(1200, 240, 3255, 2415)},
    {&Controls::result_page, "wiz_panel3", twips_rect(1080, 240, 3495, 2415)},
};

// One row per label; each is shown as plain, word-wrapped text in its own font.
struct LabelLayout {
    QLabel* Controls::*control;
    QFrame* Controls::*panel;  // null: on the form itself
    const char* name;
    QRect place;
    QString text;
    qreal points;
    bool bold;
    Qt::Alignment alignment;
    bool visible;
};
const Qt::Alignment kTopLeft = Qt::AlignLeft | Qt::AlignTop;
// introduction_label and smbus_warning_label start hidden until load and the platform check show
// them; status_label starts empty; show_legacy_result replaces the result and address texts.
const LabelLayout kLabels[] = {
    {&Controls::introduction_label, &Controls::start_page, "wiz_panel0", twips_rect(120, 120, 3255, 1215),
     QStringLiteral("This Wizard will guide you through all the necessary steps that need to be taken before "
                    "using this software."),
     9.75, false, kTopLeft, false},
    {&Controls::medium_question_label, &Controls::medium_page, "Label2", twips_rect(240, 360, 3015, 615),
     QStringLiteral("Please Select the communications medium you would like to use:"), kFormPoints, false, kTopLeft,
     true},
    {&Controls::smbus_warning_label, &Controls::medium_page, "NT2000WarningLBL", twips_rect(240, 1800, 3015, 495),
     QStringLiteral("Sorry, the SMBus cannot be accessed on Windows NT or 2000 platforms."), kFormPoints, false,
     kTopLeft, false},
    {&Controls::printer_port_heading, &Controls::instructions_page, "Label6", twips_rect(120, 240, 3015, 240),
     QStringLiteral("If \"Printer Port\" is selected:"), kFormPoints, true, kTopLeft, true},
    {&Controls::printer_port_instructions, &Controls::instructions_page, "Label7", twips_rect(120, 480, 3015, 1335),
     QStringLiteral("Please ensure that the ") + kChipName +
         QStringLiteral(" Evaluation board is connected to your printer port. Do not connect anything else to the "
                        "printer port during this search as damage could be caused."),
     9, false, kTopLeft, true},
    {&Controls::status_label, &Controls::instructions_page, "Label3", twips_rect(360, 1920, 2775, 495), QString(),
     kFormPoints, true, kTopLeft, true},
    {&Controls::result_label, &Controls::result_page, "Label4", twips_rect(240, 240, 3015, 1215),
     QStringLiteral("One TMX3120 Found"), 12, true, Qt::AlignHCenter | Qt::AlignTop, true},
    {&Controls::device_address_label, &Controls::result_page, "Label1", twips_rect(-3120, 2160, 3015, 255),
     QStringLiteral("The TMX3240 was not found!"), kFormPoints, false, kTopLeft, true},
    {&Controls::base_address_caption, nullptr, "Label5", twips_rect(120, 3000, 1095, 375), kBaseAddressFieldName,
     kFormPoints, false, kTopLeft, true},
};

struct OptionLayout {
    QRadioButton* Controls::*control;
    const char* name;
    const char* text;
    QRect place;
    bool selected;
};
// The parallel port starts selected, so one medium is chosen before the user acts.
const OptionLayout kOptions[] = {
    {&Controls::parallel_port_option, "Option1", "Parallel Printer Port", twips_rect(600, 1080, 2535, 255), true},
    {&Controls::smbus_option, "Option2", "PIIX4 SMBus ", twips_rect(600, 1440, 2535, 255), false},
};

struct ButtonLayout {
    QPushButton* Controls::*control;
    const char* name;
    const char* text;
    QRect place;
    bool enabled;
};
// Back starts disabled, matching the start page, where show_step also keeps it off.
const ButtonLayout kButtons[] = {
    {&Controls::back_button, "Command3", "< Back", twips_rect(1320, 3000, 945, 375), false},
    {&Controls::next_button, "Command2", "Next >", twips_rect(2280, 3000, 1095, 375), true},
    {&Controls::cancel_button, "Command1", "Cancel", twips_rect(3480, 3000, 1095, 375), true},
};

// Names and places a new widget and hands it back, so creating, naming and placing fit in one
// expression.
template <class Widget>
Widget* place(Widget* widget, const char* name, const QRect& where) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(where);
    return widget;
}

void build_panels(Controls& c, QWidget& form) {
    for (const PanelLayout& layout : kPanels) {
        QFrame* panel = place(new QFrame(&form), layout.name, layout.place);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        // Only the start page is visible at first.
        panel->setVisible(layout.control == &Controls::start_page);
        c.*layout.control = panel;
    }
}

void build_labels(Controls& c, QWidget& form) {
    for (const LabelLayout& layout : kLabels) {
        // A row with no panel goes on the form, so its rectangle is in form coordinates rather
        // than panel coordinates.
        QWidget* owner = layout.panel ? static_cast<QWidget*>(c.*layout.panel) : &form;
        QLabel* label = place(new QLabel(layout.text, owner), layout.name, layout.place);
        // Plain text stops a caption that contains markup characters from being read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(layout.alignment);
        label->setFont(mainwin::windows_font(layout.points, layout.bold));
        label->setVisible(layout.visible);
        c.*layout.control = label;
    }
    // Only the warning turns dark red; the copied palette keeps the label's other colours.
    QPalette warning = c.smbus_warning_label->palette();
    warning.setColor(QPalette::WindowText, kDarkRed);
    c.smbus_warning_label->setPalette(warning);
}

void build_inputs(Controls& c, QWidget& form) {
    for (const OptionLayout& layout : kOptions) {
        QRadioButton* option =
            place(new QRadioButton(QString::fromLatin1(layout.text), c.medium_page), layout.name, layout.place);
        option->setChecked(layout.selected);
        c.*layout.control = option;
    }
    // The box sits on the form under the picture and keeps "0000" only until load writes the
    // library's value.
    c.base_address_entry = place(new QLineEdit(QStringLiteral("0000"), &form), "SMBus_Base_Addr_txt",
                                  twips_rect(120, 2640, 795, 285));
    for (const ButtonLayout& layout : kButtons) {
        QPushButton* button =
            place(new QPushButton(QString::fromLatin1(layout.text), &form), layout.name, layout.place);
        button->setEnabled(layout.enabled);
        c.*layout.control = button;
    }
}

// The status line's longest text, the search prompt with its note behind a run of blanks,
// wraps to more lines than the line was drawn for: it starts right under the instructions'
// text and is as tall as that text needs, and the panel grows to hold it when it must.
void fit_status_line(Controls& c) {
    QLabel* line = c.status_label;
    const QString shown = line->text();
    // Puts the longest text in briefly to measure its wrapped height at the label's fixed width,
    // then restores what was shown.
    line->setText(press_next_text());
    const int needed = line->heightForWidth(line->width());
    line->setText(shown);
    QLabel* instructions = c.printer_port_instructions;
    // The instructions shrink to the height their text needs and never grow past their laid-out
    // height.
    instructions->resize(instructions->width(),
                         std::min(instructions->height(), instructions->heightForWidth(instructions->width())));
    // The line only ever moves up, to 5 pixels below the instructions: instructions ending at
    // pixel 91 and a line at 128 give top = min(128, 96) = 96.
    const int top = std::min(line->y(), instructions->geometry().bottom() + 5);
    // The height is the measured need or the laid-out height, whichever is larger.
    line->setGeometry(line->x(), top, line->width(), std::max(needed, line->height()));
    QFrame* panel = c.instructions_page;
    // The panel grows to 4 pixels below the line when the line would overflow it, and never
    // shrinks.
    panel->resize(panel->width(), std::max(panel->height(), line->geometry().bottom() + 4));
}

}  // namespace

SoftIniFrmControls build_soft_ini_frm_controls(QWidget& form) {
    Controls c;
    c.picture = place(new mainwin::ChipPicture(false, &form), "Image1", twips_rect(120, 360, 795, 2190));
    build_panels(c, form);
    build_labels(c, form);
    fit_status_line(c);
    build_inputs(c, form);
    return c;
}

}  // namespace evalapp::search::legacy
