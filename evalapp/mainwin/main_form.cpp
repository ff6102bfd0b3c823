#include "mainwin/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

#include "chip/acknowledge.h"
#include "chip/chip.h"
#include "mainwin/connection_text.h"
#include "mainwin/context_ids.h"
#include "mainwin/frm_about.h"
#include "mainwin/program_info.h"
#include "mainwin/title_page.h"
#include "mainwin/window_settings.h"
#include "mainwin/windows_font.h"
#include "registers/read_write_tab.h"
#include "search/init_form.h"
#include "search/legacy/legacy_wizard.h"
#include "ui/centred_contents.h"
#include "ui/form_pointer.h"
#include "ui/highlight_label.h"
#include "ui/twips.h"
#include "visual/strip_chart.h"
#include "visual/visual_tab.h"

namespace evalapp::mainwin {

namespace {

// The help topic F1 opens, by tab.
constexpr std::array<int32_t, 3> kTabTopics{ContextIDs::topic_main_window, ContextIDs::topic_read_write,
                                            ContextIDs::topic_visual_display};

// The size the window was drawn for: it opens at it and grows from it.
constexpr QSize kDesignedSize(ui::px(9720), ui::px(5760));

}  // namespace

MainForm::MainForm(chip::Library library, QWidget* parent)
    : QWidget(parent, Qt::Window), library_(std::move(library)), tabs_(new QTabWidget(this)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(program_title());
    setFont(windows_font(8));
    setMinimumSize(kDesignedSize);
    resize(kDesignedSize);
    build_tabs();
    track_pointer_on_tab_control();
    auto* help_key = new QShortcut(QKeySequence::HelpContents, this);
    connect(help_key, &QShortcut::activated, this, &MainForm::on_help_key_pressed);

    // The window's load.
    ContextIDs::help_init(this);
    ui::hover_label() = 1;
    ui::use_custom_pointer(this);
}

void MainForm::build_tabs() {
    tabs_->setObjectName(QStringLiteral("Main_Form_Tab"));
    title_ = new TitlePage;
    read_write_ = new registers::ReadWriteTab;
    visual_ = new visual::VisualTab;
    tabs_->addTab(title_, QStringLiteral("Main"));
    tabs_->addTab(read_write_, QStringLiteral("Read/Write"));
    tabs_->addTab(visual_, QStringLiteral("Visual Display"));
    new ui::CentredContents(*read_write_);  // its panel keeps its drawn size in a larger window
    tabs_->setCurrentIndex(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    connect(tabs_, &QTabWidget::currentChanged, this, &MainForm::on_tabs_current_changed);
    connect(&title_->about_button(), &QPushButton::clicked, this, &MainForm::on_about_clicked);
    connect(&title_->search_again_button(), &QPushButton::clicked, this, &MainForm::search_again);
}

// A wizard still open goes first, while the panels it would resume are still here.
MainForm::~MainForm() {
    if (search_again_) {
        disconnect(search_again_, nullptr, this, nullptr);
        delete search_again_.data();
    }
    use_chip(nullptr);  // the tabs let go of it before it goes
}

// From here on a transfer the chip does not acknowledge fails instead of reading as 0xFF.
void MainForm::use_chip(std::unique_ptr<chip::Chip> chip) {
    if (chip && chip->link().on_printer_port()) chip::require_acknowledge(chip->library(), true);
    read_write_->set_chip(chip.get());
    visual_->set_chip(chip.get());
    chip_ = std::move(chip);
}

// A pointer move reaches the tab control only through widgets that track the pointer and pass
// the move on: the tab bar, the page stack and the pages themselves.
void MainForm::track_pointer_on_tab_control() {
    const QList<QWidget*> surfaces{tabs_, tabs_->tabBar(), tabs_->findChild<QStackedWidget*>(), title_,
                                   read_write_, visual_};
    for (QWidget* surface : surfaces) surface->setMouseTracking(true);
    tabs_->installEventFilter(this);
    tabs_->tabBar()->installEventFilter(this);
}

void MainForm::on_tabs_current_changed(int tab) {
    switch (tab) {
        case 0: return read_write_->stop_continuous_reading();
        case 1: return read_write_->enter_read_write_tab();
        case 2: return visual_->enter_visual_tab();
    }
}

void MainForm::on_about_clicked() {
    if (!about_) about_ = new frmAbout(this);
    about_->show();
    about_->raise();
    about_->activateWindow();
}

frmAbout* MainForm::about_box() const { return about_; }

void MainForm::show_legacy_wizard() { search::legacy::show_legacy_wizard(this); }

void MainForm::search_again() {
    if (search_again_) return search_again_->activateWindow();
    visual::VisualTimer& plotting = visual_->visual_timer();
    const bool was_plotting = plotting.isActive();
    plotting.stop();
    read_write_->stop_continuous_reading();
    auto* wizard = new search::InitForm(*this);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    wizard->setWindowModality(Qt::ApplicationModal);
    connect(wizard, &search::InitForm::link_switched, this, &MainForm::show_connection);
    connect(wizard, &QObject::destroyed, this, [this, was_plotting] {
        if (was_plotting) visual_->visual_timer().start();
        show_connection();
    });
    search_again_ = wizard;
    wizard->show();
}

search::InitForm* MainForm::search_again_wizard() const { return search_again_.data(); }

void MainForm::show_connection() {
    title_->connection_label().setText(connection_text(chip_.get()));
}

void MainForm::on_help_key_pressed() { ContextIDs::help_context(kTabTopics.at(size_t(tabs_->currentIndex()))); }

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove && (watched == tabs_ || watched == tabs_->tabBar()))
        on_tabs_pointer_moved(static_cast<QMouseEvent*>(event)->globalPosition());
    return QWidget::eventFilter(watched, event);
}

// Only the tab control's own surface counts: its tab bar, its frame and the bare page. A move
// over anything placed on a page reaches here too when that widget passes it on.
void MainForm::on_tabs_pointer_moved(const QPointF& global_position) {
    QWidget* under = tabs_->childAt(tabs_->mapFromGlobal(global_position).toPoint());
    const bool on_surface = !under || under == tabs_->currentWidget() || under->parentWidget() == tabs_ ||
                            under->parentWidget() == tabs_->tabBar();
    if (on_surface) ui::use_default_pointer(this);
}

void MainForm::setVisible(bool visible) {
    if (visible && !placed_ && !isVisible()) {
        placed_ = true;
        if (!restore_window_geometry(*this)) centre_on_owner();
    }
    if (visible && !isVisible()) show_connection();
    QWidget::setVisible(visible);
}

void MainForm::centre_on_owner() {
    QWidget* owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (owner == this) owner = nullptr;
    const QRect area = owner ? owner->frameGeometry()
                             : (screen() ? screen()->availableGeometry() : QRect(QPoint(0, 0), size()));
    move(area.center() - QPoint(width() / 2, height() / 2));
}

// The program ends with this window, help windows or not. A user closing it is asked first
// when the chart holds history in no file; a close from a signal is not.
void MainForm::closeEvent(QCloseEvent* event) {
    if (event->spontaneous() &&
        !visual_->strip_chart().may_discard_history(QStringLiteral("Closing ends the program"))) {
        event->ignore();
        return;
    }
    save_window_geometry(*this);
    QWidget::closeEvent(event);
    QCoreApplication::quit();
}

}  // namespace evalapp::mainwin
