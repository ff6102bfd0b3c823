/*
 * Builds the Main tab's title page and keeps its controls placed in tab-control coordinates. The
 * constructor creates each control with its form name and font. place_controls then sets every
 * geometry; it runs on each resize and show, because the page's offset inside the tab control and
 * the tab control's size are only settled once it is laid out.
 */
#include "mainwin/title_page.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

#include "mainwin/chip_picture.h"
#include "mainwin/program_info.h"
#include "mainwin/windows_font.h"
#include "ui/twips.h"

namespace evalapp::mainwin {

namespace {

const QColor kDarkGreen(0, 64, 0);

// Only the WindowText role of the label's own palette changes, which is the role a QLabel draws
// its text with.
QLabel* title_label(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kDarkGreen);
    label->setPalette(palette);
    return label;
}

}  // namespace

TitlePage::TitlePage(QWidget* parent)
    : QWidget(parent),
      chip_picture_(new ChipPicture(true, this)),
      program_title_label_(title_label(program_title(), windows_font(24, true), this)),
      version_caption_label_(title_label(QStringLiteral("Version:"), windows_font(13.5, true), this)),
      version_number_label_(title_label(QStringLiteral("2.10"), windows_font(13.5), this)),
      about_button_(new QPushButton(QStringLiteral("About"), this)),
      connection_label_(title_label(QString(), windows_font(9.75, true), this)),
      search_again_button_(new QPushButton(QStringLiteral("Search again\u2026"), this)) {
    chip_picture_->setObjectName(QStringLiteral("Image2"));
    program_title_label_->setObjectName(QStringLiteral("Label4"));
    version_caption_label_->setObjectName(QStringLiteral("Label5"));
    version_number_label_->setObjectName(QStringLiteral("Label6"));
    about_button_->setObjectName(QStringLiteral("Command3"));
    // Top-left wrapping lets a long title run onto a second line inside its fixed rectangle rather
    // than be cut off.
    program_title_label_->setWordWrap(true);
    program_title_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connection_label_->setObjectName(QStringLiteral("ConnectionLBL"));
    connection_label_->setWordWrap(true);
    connection_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    search_again_button_->setObjectName(QStringLiteral("SearchAgainCMD"));
    search_again_button_->setToolTip(QStringLiteral("Search for a TMX7410 again and switch to the one chosen"));
    // Tab order follows the page from top to bottom, left to right.
    setTabOrder(search_again_button_, about_button_);
}

void TitlePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place_controls();
}

void TitlePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    place_controls();
}

// Tab-control coordinates less where this page sits on the tab control; on a tab control
// larger than drawn, the page's contents stay together in its middle.
void TitlePage::place_controls() {
    // The page sits inside the tab control's page stack rather than directly on it, so the walk
    // climbs until it finds the QTabWidget. With none, origin and centring stay zero and the
    // rectangles are used as page coordinates.
    QWidget* control = parentWidget();
    while (control && !qobject_cast<QTabWidget*>(control)) control = control->parentWidget();
    const QPoint origin = control ? mapTo(control, QPoint(0, 0)) : QPoint(0, 0);
    // The layout was drawn on a tab control of 9720 by 5760 twips, and grown is the extra size.
    // Example: a tab control 200 px wider gives centring.x of 100, moving every control 100 px
    // right. Clamping to zero keeps a smaller control from pushing the contents off its top or
    // left.
    const QSize grown = control ? control->size() - QSize(ui::px(9720), ui::px(5760)) : QSize(0, 0);
    const QPoint centring(std::max(0, grown.width() / 2), std::max(0, grown.height() / 2));
    auto place = [&](QWidget* widget, const QRect& on_control) {
        widget->setGeometry(on_control.translated(centring - origin));
    };
    place(chip_picture_, ui::twips_rect(360, 780, 3015, 4515));
    place(program_title_label_, ui::twips_rect(3600, 780, 5850, 1155));
    // The version labels keep their natural size at a fixed corner, so their text is never
    // clipped.
    place(version_caption_label_, QRect(QPoint(ui::px(3600), ui::px(1980)), version_caption_label_->sizeHint()));
    place(version_number_label_, QRect(QPoint(ui::px(5160), ui::px(1980)), version_number_label_->sizeHint()));
    place(connection_label_, ui::twips_rect(3600, 2640, 5850, 600));
    place(search_again_button_, ui::twips_rect(5520, 4860, 1935, 375));
    place(about_button_, ui::twips_rect(7560, 4860, 1935, 375));
}

}  // namespace evalapp::mainwin
