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
constexpr QRect kPagePlace = twips_rect(1320, 0, 4575, 2828);

struct ButtonSpec {
    QPushButton* Controls::*control;
    const char* name;
    const char* text;
    QRect place;
    bool enabled;
};
const ButtonSpec kButtons[] = {
    {&Controls::CancelCMD, "CancelCMD", "Cancel", twips_rect(240, 3000, 1215, 375), true},
    {&Controls::BackCMD, "BackCMD", "< Back", twips_rect(1920, 3000, 1215, 375), false},
    {&Controls::NextCMD, "NextCMD", "Next >", twips_rect(3120, 3000, 1215, 375), true},
    {&Controls::FinishCMD, "FinishCMD", "Finish", twips_rect(4800, 3000, 1095, 375), false},
};

struct PageSpec {
    QFrame* Controls::*control;
    const char* name;
};
const PageSpec kPages[] = {
    {&Controls::WelcomePanel, "WelcomePanel"},
    {&Controls::SeclectComsMediumPanel, "SeclectComsMediumPanel"},
    {&Controls::SearchingPanel, "SearchingPanel"},
    {&Controls::SearchResultsPanel, "SearchResultsPanel"},
};

// Labels wrap their text from the top left; their texts are set when the wizard loads.
struct LabelSpec {
    QLabel* Controls::*control;
    QFrame* Controls::*page;
    const char* name;
    QRect place;
    const char* text;
};
const LabelSpec kLabels[] = {
    {&Controls::WelcomeLBL, &Controls::WelcomePanel, "WelcomeLBL", twips_rect(360, 360, 3135, 855), ""},
    {&Controls::WelcomeInstructionsLBL, &Controls::WelcomePanel, "WelcomeInstructionsLBL",
     twips_rect(360, 1920, 3135, 735), ""},
    {&Controls::PPSearchDescLBL, &Controls::SeclectComsMediumPanel, "PPSearchDescLBL", twips_rect(1800, 360, 2775, 735),
     ""},
    {&Controls::SMBusSearchDescLBL, &Controls::SeclectComsMediumPanel, "SMBusSearchDescLBL",
     twips_rect(1800, 1080, 2775, 855), ""},
    {&Controls::USBSearchDescLBL, &Controls::SeclectComsMediumPanel, "USBSearchDescLBL",
     twips_rect(1800, 2040, 2775, 615), ""},
    {&Controls::SearchMediumInstLBL, &Controls::SeclectComsMediumPanel, "SearchMediumInstLBL",
     twips_rect(120, 2520, 4095, 495), ""},
    {&Controls::SearchingLBL, &Controls::SearchingPanel, "SearchingLBL", twips_rect(120, 360, 4335, 735), "Searching"},
    {&Controls::SearchingDetailsLBL, &Controls::SearchingPanel, "SearchingDetailsLBL", twips_rect(240, 1080, 4095, 855),
     ""},
    {&Controls::SearchResultsDescLBL, &Controls::SearchResultsPanel, "SearchResultsDescLBL",
     twips_rect(240, 240, 2535, 495), "Search Results"},
    {&Controls::SearchResultsLBL, &Controls::SearchResultsPanel, "SearchResultsLBL", twips_rect(360, 2040, 3975, 495),
     ""},
    {&Controls::SearchInsLBL, &Controls::SearchResultsPanel, "SearchInsLBL", twips_rect(360, 2400, 3975, 375), ""},
};

struct CheckSpec {
    QCheckBox* Controls::*control;
    const char* name;
    const char* text;
    QRect place;
    bool ticked;
};
const CheckSpec kChecks[] = {
    {&Controls::PPCheck, "PPCheck", "Parallel Printer Port", twips_rect(120, 240, 1695, 495), true},
    {&Controls::SMBusCheck, "SMBusCheck", "On-Board SMBus", twips_rect(120, 960, 1575, 495), false},
    {&Controls::USBCheck, "USBCheck", "USB", twips_rect(120, 1920, 735, 495), false},
};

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
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(0x10, 0x30, 0x70));
    gradient.setColorAt(1, QColor(0x50, 0x90, 0xD0));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 14, QFont::Bold));
    painter.translate(size.width() / 2 + 8, size.height() - 12);
    painter.rotate(-90);
    painter.drawText(0, 0, kChipName);
    return picture;
}

void build_frame_and_buttons(QWidget& form, Controls& c) {
    c.Image1 = place<QLabel>(&form, "Image1", twips_rect(240, 120, 855, 2565));
    c.Image1->setScaledContents(true);
    c.Image1->setPixmap(wizard_picture(c.Image1->size()));
    for (const ButtonSpec& spec : kButtons) {
        QPushButton* button = c.*spec.control = place<QPushButton>(&form, spec.name, spec.place);
        button->setText(QString::fromLatin1(spec.text));
        button->setEnabled(spec.enabled);
        button->setAutoDefault(true);  // Enter presses the button that has the focus
    }
    // Stacked at one place; until the wizard loads, the welcome page is the one in sight.
    for (const PageSpec& spec : kPages) {
        QFrame* page = c.*spec.control = place<QFrame>(&form, spec.name, kPagePlace);
        page->setVisible(spec.control == &Controls::WelcomePanel);
    }
}

void build_labels(Controls& c) {
    for (const LabelSpec& spec : kLabels) {
        QLabel* label = c.*spec.control = place<QLabel>(c.*spec.page, spec.name, spec.place);
        label->setText(QString::fromLatin1(spec.text));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    for (QLabel* description : {c.PPSearchDescLBL, c.SMBusSearchDescLBL, c.USBSearchDescLBL})
        set_text_colour(*description, kDescriptionGreen);
    c.USBSearchDescLBL->hide();
    c.SearchingLBL->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    set_bold_font(*c.SearchingLBL, 15.75);
    set_bold_font(*c.SearchResultsDescLBL, 9.75);
}

void build_medium_choices(Controls& c) {
    for (const CheckSpec& spec : kChecks) {
        QCheckBox* box = c.*spec.control = place<WrappingCheckBox>(c.SeclectComsMediumPanel, spec.name, spec.place);
        box->setText(QString::fromLatin1(spec.text));
        box->setChecked(spec.ticked);
    }
    c.USBCheck->setEnabled(false);
    c.USBCheck->hide();
    // Wide enough for four digits in this font.
    c.SMBusBaseAddressTXT =
        place<QLineEdit>(c.SeclectComsMediumPanel, "SMBusBaseAddressTXT", twips_rect(4080, 1680, 480, 285));
    c.SMBusBaseAddressTXT->setMaxLength(kBaseAddressDigits);
    c.SMBusBaseAddressTXT->setText(QStringLiteral("000"));
}

void build_progress_and_results(Controls& c) {
    c.SearchProgress = place<QProgressBar>(c.SearchingPanel, "SearchProgress", twips_rect(120, 2040, 4335, 255));
    c.SearchProgress->setTextVisible(false);
    c.SearchProgress->setValue(0);
    c.SearchResultsLIST =
        place<QListWidget>(c.SearchResultsPanel, "SearchResultsLIST", twips_rect(240, 600, 4095, 1230));
    // The entries' trailers stay out of sight.
    c.SearchResultsLIST->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.SearchResultsLIST->setTextElideMode(Qt::ElideNone);
    c.SearchCausesLBL = place<QLabel>(c.SearchResultsPanel, "SearchCausesLBL", twips_rect(240, 1290, 4095, 720));
    c.SearchCausesLBL->setWordWrap(true);
    c.SearchCausesLBL->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    c.SearchCausesLBL->setTextInteractionFlags(Qt::TextSelectableByMouse);  // commands to copy
    c.SearchCausesLBL->hide();
}

}  // namespace

void set_text_colour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

InitFormControls build_init_form_controls(QWidget& form) {
    Controls c;
    build_frame_and_buttons(form, c);
    build_labels(c);
    build_medium_choices(c);
    build_progress_and_results(c);
    return c;
}

}  // namespace evalapp::search
