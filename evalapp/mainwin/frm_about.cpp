/*
 * Builds the about dialog at its design size, placing every child by a rectangle in twips
 * converted to pixels. The chip picture sits on the left; the title, version and description are
 * on the right; the two notes and OK run along the bottom. The labels and OK are kept for the
 * accessors, but the notes are not. paintEvent adds the etched separator over what QDialog paints.
 */
#include "mainwin/frm_about.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "mainwin/chip_picture.h"
#include "mainwin/program_info.h"
#include "mainwin/windows_font.h"
#include "ui/twips.h"

namespace evalapp::mainwin {

namespace {

// Top-left aligned and wrapping, so long text flows down within its fixed rectangle. The object
// name lets the label be found by name.
QLabel* label_at(QWidget* parent, const QRect& geometry, const QString& text, const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

}  // namespace

frmAbout::frmAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmAbout"));
    // Closing deletes the dialog, so nothing may keep a plain pointer to it past its close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(windows_font(8));
    setFixedSize(ui::px(5100), ui::px(3390));
    setWindowTitle(QStringLiteral("About ") + program_title());

    auto* picture = new ChipPicture(false, this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(ui::twips_rect(120, 120, 795, 2190));
    title_label_ = label_at(this, ui::twips_rect(1050, 240, 3885, 480), program_title(), QStringLiteral("lblTitle"));
    title_label_->setFont(windows_font(8, true));
    version_label_ =
        label_at(this, ui::twips_rect(1050, 780, 3885, 225), program_version_text(), QStringLiteral("lblVersion"));
    description_label_ = label_at(this, ui::twips_rect(1050, 1125, 3885, 1170),
                                  QStringLiteral("This software allows the user to read and write to an TMX7410 "
                                                 "connected to the PIIX4 SMBus or alternatively, an TMX7410 "
                                                 "Evaluation Board connected to either a parallel printer port "
                                                 "or a PIIX4 SMBus "),
                                  QStringLiteral("lblDescription"));
    build_notes();

    ok_button_ = new QPushButton(QStringLiteral("OK"), this);
    ok_button_->setObjectName(QStringLiteral("cmdOK"));
    ok_button_->setGeometry(ui::twips_rect(3720, 2640, 1260, 345));
    // As the default button, OK answers Enter; keyPressEvent routes Escape to it too.
    ok_button_->setDefault(true);
    connect(ok_button_, &QPushButton::clicked, this, &frmAbout::on_ok_clicked);
}

// The credit line and the legal notice below the separator.
void frmAbout::build_notes() {
    label_at(this, ui::twips_rect(120, 2580, 3480, 240),
             QStringLiteral("Linux edition, built with Qt %1.").arg(QLatin1String(QT_VERSION_STR)));
    label_at(this, ui::twips_rect(120, 2835, 3480, 480),
             QStringLiteral("Provided as is, without warranty of any kind."));
}

void frmAbout::on_ok_clicked() { close(); }

// OK is the cancel button as well: Escape presses it.
void frmAbout::keyPressEvent(QKeyEvent* event) {
    // Only a bare Escape counts; with any modifier the key goes to QDialog like every other key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // click() emits clicked, so Escape takes the same path as a mouse press and closes through
        // on_ok_clicked.
        ok_button_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The etched separator above the notes: a grey row with a white band two rows deep right
// below it. Filled as rows rather than stroked: a pen two pixels wide centred on the white
// line's row would cover the grey row above it.
void frmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    // The grey row is one pixel tall, a QRect from two equal corners, while the white band spans
    // white_row and the row after. The white band starts at px(105) rather than px(90), a little
    // right of where the grey row begins.
    const int grey_row = ui::px(2445), white_row = ui::px(2460);
    painter.fillRect(QRect(QPoint(ui::px(90), grey_row), QPoint(ui::px(5040), grey_row)), QColor(0x80, 0x80, 0x80));
    painter.fillRect(QRect(QPoint(ui::px(105), white_row), QPoint(ui::px(5040), white_row + 1)), Qt::white);
}

}  // namespace evalapp::mainwin
