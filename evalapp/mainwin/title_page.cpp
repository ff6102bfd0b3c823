#include "mainwin/title_page.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "mainwin/chip_picture.h"
#include "mainwin/program_info.h"
#include "mainwin/windows_font.h"
#include "ui/twips.h"

namespace evalapp::mainwin {

namespace {

const QColor kDarkGreen(0, 64, 0);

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
      Image2_(new ChipPicture(true, this)),
      Label4_(title_label(program_title(), windows_font(24, true), this)),
      Label5_(title_label(QStringLiteral("Version:"), windows_font(13.5, true), this)),
      Label6_(title_label(QStringLiteral("2.10"), windows_font(13.5), this)),
      Command3_(new QPushButton(QStringLiteral("About"), this)),
      ConnectionLBL_(title_label(QString(), windows_font(9.75, true), this)),
      SearchAgainCMD_(new QPushButton(QStringLiteral("Search again\u2026"), this)) {
    Label4_->setWordWrap(true);
    Label4_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ConnectionLBL_->setObjectName(QStringLiteral("ConnectionLBL"));
    ConnectionLBL_->setWordWrap(true);
    ConnectionLBL_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SearchAgainCMD_->setObjectName(QStringLiteral("SearchAgainCMD"));
    SearchAgainCMD_->setToolTip(QStringLiteral("Search for a TMX7410 again and switch to the one chosen"));
    // Tab order follows the page from top to bottom, left to right.
    setTabOrder(SearchAgainCMD_, Command3_);
}

void TitlePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place_controls();
}

void TitlePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    place_controls();
}

// Tab-control coordinates less where this page sits on the tab control.
void TitlePage::place_controls() {
    QWidget* control = parentWidget();
    while (control && !qobject_cast<QTabWidget*>(control)) control = control->parentWidget();
    const QPoint origin = control ? mapTo(control, QPoint(0, 0)) : QPoint(0, 0);
    auto place = [&](QWidget* widget, const QRect& on_control) { widget->setGeometry(on_control.translated(-origin)); };
    place(Image2_, ui::twips_rect(360, 780, 3015, 4515));
    place(Label4_, ui::twips_rect(3600, 780, 5850, 1155));
    place(Label5_, QRect(QPoint(ui::px(3600), ui::px(1980)), Label5_->sizeHint()));
    place(Label6_, QRect(QPoint(ui::px(5160), ui::px(1980)), Label6_->sizeHint()));
    place(ConnectionLBL_, ui::twips_rect(3600, 2640, 5850, 600));
    place(SearchAgainCMD_, ui::twips_rect(5520, 4860, 1935, 375));
    place(Command3_, ui::twips_rect(7560, 4860, 1935, 375));
}

}  // namespace evalapp::mainwin
