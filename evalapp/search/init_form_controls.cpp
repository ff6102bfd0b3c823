/*
 * Creates every control of the device-search wizard from fixed layout tables, placing each at a
 * geometry built with twips_rect and giving it its form name as object name. Each table row holds
 * a pointer to a member of InitFormControls, so one loop per table both creates the widgets and
 * fills the struct. Buttons and pages are children of the form; labels, check boxes, the address
 * entry, the progress bar and the results list are children of their page, so they show and hide
 * with it. build_init_form_controls runs the builders in a fixed order and returns the filled
 * struct of pointers.
 */
#include "search/init_form_controls.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

#include "search/base_address.h"
#include "chip/search_texts.h"
#include "search/wrapping_check_box.h"
#include "ui/twips.h"

namespace evalapp::search {

namespace {

using chip::kChipName;
using ui::twips_rect;
using Controls = InitFormControls;

const QColor kDescriptionGreen(0x00, 0x80, 0x00);
// Every page gets this one rectangle, so the four frames lie on top of each other and only
// visibility decides which is seen.
constexpr QRect kPagePlace = twips_rect(1320, 0, 4575, 2828);

// The member pointer lets the loop write the new button into its own field of the struct.
struct ButtonLayout {
    QPushButton* Controls::*control;
    const char* name;
    const char* text;
    QRect place;
    bool enabled;
};
// Back and Finish start disabled; Cancel and Next start enabled.
const ButtonLayout kButtons[] = {
    {&Controls::cancel_button, "CancelCMD", "Cancel", twips_rect(240, 3000, 1215, 375), true},
    {&Controls::back_button, "BackCMD", "< Back", twips_rect(1920, 3000, 1215, 375), false},
    {&Controls::next_button, "NextCMD", "Next >", twips_rect(3120, 3000, 1215, 375), true},
    {&Controls::finish_button, "FinishCMD", "Finish", twips_rect(4800, 3000, 1095, 375), false},
};

struct PageLayout {
    QFrame* Controls::*control;
    const char* name;
};
const PageLayout kPages[] = {
    {&Controls::welcome_page, "WelcomePanel"},
    {&Controls::media_page, "SeclectComsMediumPanel"},
    {&Controls::searching_page, "SearchingPanel"},
    {&Controls::results_page, "SearchResultsPanel"},
};

// Labels wrap their text from the top left; their texts are set when the wizard loads.
struct LabelLayout {
    // The member that receives the label.
    QLabel* Controls::*control;
    // The page member the label is created on; that page must already exist when labels are built.
    QFrame* Controls::*page;
    const char* name;
    QRect place;
    const char* text;
};
const LabelLayout kLabels[] = {
    {&Controls::welcome_label, &Controls::welcome_page, "WelcomeLBL", twips_rect(360, 360, 3135, 855), ""},
    {&Controls::welcome_instructions_label, &Controls::welcome_page, "WelcomeInstructionsLBL",
     twips_rect(360, 1920, 3135, 735), ""},
    {&Controls::parallel_port_description, &Controls::media_page, "PPSearchDescLBL",
     twips_rect(1800, 360, 2775, 735), ""},
    {&Controls::smbus_description, &Controls::media_page, "SMBusSearchDescLBL", twips_rect(1800, 1080, 2775, 855),
     ""},
    {&Controls::usb_description, &Controls::media_page, "USBSearchDescLBL", twips_rect(1800, 2040, 2775, 615), ""},
    {&Controls::media_instructions_label, &Controls::media_page, "SearchMediumInstLBL",
     twips_rect(120, 2520, 4095, 495), ""},
    {&Controls::searching_label, &Controls::searching_page, "SearchingLBL", twips_rect(120, 360, 4335, 735),
     "Searching"},
    {&Controls::searching_details_label, &Controls::searching_page, "SearchingDetailsLBL",
     twips_rect(240, 1080, 4095, 855), ""},
    {&Controls::results_title_label, &Controls::results_page, "SearchResultsDescLBL",
     twips_rect(240, 240, 2535, 495), "Search Results"},
    {&Controls::results_summary_label, &Controls::results_page, "SearchResultsLBL", twips_rect(360, 2040, 3975, 495),
     ""},
    {&Controls::results_instructions_label, &Controls::results_page, "SearchInsLBL",
     twips_rect(360, 2400, 3975, 375), ""},
};

struct CheckLayout {
    QCheckBox* Controls::*control;
    const char* name;
    const char* text;
    QRect place;
    bool ticked;
};
// Only the parallel-port box starts ticked, so the printer port is the medium chosen by default.
const CheckLayout kChecks[] = {
    {&Controls::parallel_port_box, "PPCheck", "Parallel Printer Port", twips_rect(120, 240, 1695, 495), true},
    {&Controls::smbus_box, "SMBusCheck", "On-Board SMBus", twips_rect(120, 960, 1575, 495), false},
    {&Controls::usb_box, "USBCheck", "USB", twips_rect(120, 1920, 735, 495), false},
};

// Creates the widget as a child of `parent`, names it and places it in one step, and returns it
// typed so callers can go on setting it up.
template <class Widget>
Widget* place(QWidget* parent, const char* name, const QRect& geometry) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

void set_bold_font(QWidget& widget, qreal point_size) {
    QFont font = widget.font();
    font.setPointSizeF(point_size);
    font.setBold(true);
    widget.setFont(font);
}

// The strip on the left of every page.
QPixmap wizard_picture(const QSize& size) {
    // The pixmap starts with undefined contents; the fillRect below covers its whole rectangle, so
    // no pixel is left unpainted.
    QPixmap picture(size);
    QPainter painter(&picture);
    // The gradient runs vertically from dark blue at the top to light blue at the bottom.
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(0x10, 0x30, 0x70));
    gradient.setColorAt(1, QColor(0x50, 0x90, 0xD0));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 14, QFont::Bold));
    // The origin moves to 8 pixels right of the middle and 12 above the bottom edge; after the
    // turn by -90 degrees the name runs from the bottom upward, its glyphs rising toward the left
    // of that baseline.
    painter.translate(size.width() / 2 + 8, size.height() - 12);
    painter.rotate(-90);
    painter.drawText(0, 0, kChipName);
    return picture;
}

void build_frame_and_buttons(QWidget& form, Controls& c) {
    c.picture = place<QLabel>(&form, "Image1", twips_rect(240, 120, 855, 2565));
    c.picture->setScaledContents(true);
    // The pixmap is drawn at the label's own size; scaled contents keep it filling the label if
    // that size changes.
    c.picture->setPixmap(wizard_picture(c.picture->size()));
    for (const ButtonLayout& layout : kButtons) {
        // The chained assignment stores the new button in its struct field and in the local at
        // once.
        QPushButton* button = c.*layout.control = place<QPushButton>(&form, layout.name, layout.place);
        button->setText(QString::fromLatin1(layout.text));
        button->setEnabled(layout.enabled);
        button->setAutoDefault(true);  // Enter presses the button that has the focus
    }
    // Stacked at one place; until the wizard loads, the welcome page is the one in sight.
    for (const PageLayout& layout : kPages) {
        QFrame* page = c.*layout.control = place<QFrame>(&form, layout.name, kPagePlace);
        page->setVisible(layout.control == &Controls::welcome_page);
    }
}

// Needs the pages from build_frame_and_buttons, since each label is placed on the page its row
// names.
void build_labels(Controls& c) {
    for (const LabelLayout& layout : kLabels) {
        QLabel* label = c.*layout.control = place<QLabel>(c.*layout.page, layout.name, layout.place);
        label->setText(QString::fromLatin1(layout.text));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    for (QLabel* description : {c.parallel_port_description, c.smbus_description, c.usb_description})
        set_text_colour(*description, kDescriptionGreen);
    // Hidden together with the USB box in build_medium_choices, so nothing about USB is in sight.
    c.usb_description->hide();
    c.searching_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    set_bold_font(*c.searching_label, 15.75);
    set_bold_font(*c.results_title_label, 9.75);
}

void build_medium_choices(Controls& c) {
    for (const CheckLayout& layout : kChecks) {
        // Created as a WrappingCheckBox but kept through a QCheckBox pointer.
        QCheckBox* box = c.*layout.control = place<WrappingCheckBox>(c.media_page, layout.name, layout.place);
        box->setText(QString::fromLatin1(layout.text));
        box->setChecked(layout.ticked);
    }
    // Disabled as well as hidden, so the USB box can never be ticked or chosen.
    c.usb_box->setEnabled(false);
    c.usb_box->hide();
    // Wide enough for four digits in this font.
    c.smbus_base_address_entry =
        place<QLineEdit>(c.media_page, "SMBusBaseAddressTXT", twips_rect(4080, 1680, 480, 285));
    // The entry takes at most kBaseAddressDigits characters; it starts out showing "000".
    c.smbus_base_address_entry->setMaxLength(kBaseAddressDigits);
    c.smbus_base_address_entry->setText(QStringLiteral("000"));
}

void build_progress_and_results(Controls& c) {
    c.progress_bar = place<QProgressBar>(c.searching_page, "SearchProgress", twips_rect(120, 2040, 4335, 255));
    c.progress_bar->setTextVisible(false);
    c.progress_bar->setValue(0);
    c.results_list = place<QListWidget>(c.results_page, "SearchResultsLIST", twips_rect(240, 600, 4095, 1230));
    // The entries' trailers stay out of sight.
    c.results_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.results_list->setTextElideMode(Qt::ElideNone);
    // Its place overlaps the lower part of the results list (the list spans 600 to 1830 twips
    // down, this label starts at 1290); it stays hidden until there are causes to show.
    c.causes_label = place<QLabel>(c.results_page, "SearchCausesLBL", twips_rect(240, 1290, 4095, 720));
    c.causes_label->setWordWrap(true);
    c.causes_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    c.causes_label->setTextInteractionFlags(Qt::TextSelectableByMouse);  // commands to copy
    c.causes_label->hide();
}

}  // namespace

// Changes only the WindowText role, the colour a QLabel draws its text in, leaving the rest of the
// widget's palette as it was.
void set_text_colour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

// The order matters: the pages made by the first builder are the parents of everything the other
// three create.
InitFormControls build_init_form_controls(QWidget& form) {
    Controls c;
    build_frame_and_buttons(form, c);
    build_labels(c);
    build_medium_choices(c);
    build_progress_and_results(c);
    return c;
}

}  // namespace evalapp::search
