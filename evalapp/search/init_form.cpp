#include "search/init_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

#include "chip/chip.h"
#include "chip/link_error.h"
#include "chip/search_texts.h"
#include "mainwin/main_form.h"
#include "search/base_address.h"
#include "search/message_box.h"
#include "search/os_build.h"
#include "search/search_progress_bar.h"
#include "ui/twips.h"

namespace evalapp::search {

namespace {

using chip::hex_text;
using chip::kChipName;
using Controls = InitFormControls;

const QColor kDarkRed(0xC0, 0x00, 0x00);
const QString kProblemTitle = QStringLiteral("A problem was detected");
const QString kLastLinkKey = QStringLiteral("search/last_link");  // the entry chosen at the last Finish

struct PageButtons {
    bool back, next, finish, cancel;  // finish: when something was found
};
constexpr PageButtons kPageButtons[] = {
    {false, true, false, true},    // 1 welcome
    {true, true, false, true},     // 2 media
    {false, false, false, false},  // 3 searching
    {true, false, true, true},     // 4 results
};

struct LoadText {
    QLabel* Controls::*label;
    QString text;
};
// Set before the system's build is known, and after it.
const LoadText kWelcomeTexts[] = {
    {&Controls::welcome_label, "This " + kChipName + " Search Wizard will " + "find any " + kChipName +
                                "s that can be controlled by this software"},
    {&Controls::welcome_instructions_label, QStringLiteral("Click 'Next' to start.")},
    {&Controls::parallel_port_description,
     "Remember to connect the " + kChipName + " evaluation board to the printer port"},
};
const LoadText kPageTexts[] = {
    {&Controls::media_instructions_label, "Click 'Next' to search for the " + kChipName + "."},
    {&Controls::searching_details_label, "Please wait while searching for available " + kChipName + "s."},
    {&Controls::results_summary_label, "Please select one of the " + kChipName + "s found above."},
    {&Controls::results_instructions_label, QStringLiteral("Click 'Next' to Continue")},
};

template <std::size_t N>
void set_texts(const Controls& controls, const LoadText (&texts)[N]) {
    for (const LoadText& t : texts) (controls.*t.label)->setText(t.text);
}

void refuse_medium(QCheckBox& box, QLabel& description, const QString& reason) {
    description.setText(reason);
    set_text_colour(description, kDarkRed);
    box.setChecked(false);
    box.setEnabled(false);
}

}  // namespace

InitForm::InitForm(QWidget* parent) : QWidget(parent), controls_(build_init_form_controls(*this)) {
    set_up_window();
    connect_controls();
    load();
}

// Taken before the load, which may already touch the library.
InitForm::InitForm(mainwin::MainForm& running, QWidget* parent)
    : QWidget(parent),
      controls_(build_init_form_controls(*this)),
      library_(running.library()),
      main_form_(&running),
      kept_link_(capture_link_setup(library_, running.chip())) {
    set_up_window();
    connect_controls();
    load();
}

InitForm::~InitForm() {
    if (!searching_again()) delete main_form_.data();
}

mainwin::MainForm* InitForm::main_form() const { return main_form_.data(); }

void InitForm::set_up_window() {
    setObjectName(QStringLiteral("InitForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Vela Device Search"));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8.25);
    setFont(font);
    setFixedSize(ui::px(6105), ui::px(3450));
    if (const QScreen* where = screen()) move(where->availableGeometry().center() - rect().center());
}

void InitForm::connect_controls() {
    connect(controls_.next_button, &QPushButton::clicked, this, &InitForm::on_next_clicked);
    connect(controls_.back_button, &QPushButton::clicked, this, &InitForm::on_back_clicked);
    connect(controls_.finish_button, &QPushButton::clicked, this, &InitForm::on_finish_clicked);
    connect(controls_.cancel_button, &QPushButton::clicked, this, &InitForm::on_cancel_clicked);
    connect(controls_.results_list, &QListWidget::itemSelectionChanged, this, &InitForm::update_finish);
}

// A failure anywhere in the load is reported and ends the load; the window still opens,
// as far as the load got. One that came before the first page leaves the welcome page with
// Next to try again.
void InitForm::load() {
    load_failed_ = false;
    load_reached_page_ = false;
    try {
        load_steps();
    } catch (const std::exception& e) {
        load_failed_ = true;
        const QString cause = QString::fromStdString(e.what());
        // The first line is the one the wizard has always shown; the second names the cause.
        show_message_box(this, QMessageBox::Critical, QStringLiteral("Error"),
                         QStringLiteral("Error in Init Form Load\n") + cause);
        if (!load_reached_page_) offer_retry(cause);
    }
}

void InitForm::offer_retry(const QString& cause) {
    retry_load_ = true;
    controls_.welcome_label->setText(QStringLiteral("The search wizard could not start: ") + cause);
    controls_.welcome_instructions_label->setText(QStringLiteral("Click 'Next' to try again."));
    show_page(1);
}

void InitForm::load_steps() {
    os_info_ = create_os_info();
    show_page(1);
    load_reached_page_ = true;
    setWindowTitle(kChipName + " Search Wizard");
    set_texts(controls_, kWelcomeTexts);
    offer_media(read_build_number(*os_info_));
    set_texts(controls_, kPageTexts);
}

void InitForm::offer_media(long build) {
    if (smbus_offered(build)) {
        controls_.smbus_description->setText(QStringLiteral(
            "The Southbridge or ICH of Intel chipsets. For unsupported Intel chipsets, enter SMBBA here (Hex)."));
        controls_.smbus_base_address_entry->setText(hex_text(uint32_t(library_.host_smbus_base_address())));
    } else {
        refuse_medium(*controls_.smbus_box, *controls_.smbus_description,
                      QStringLiteral("Sorry, SMBus communication is only supported on Windows 95,98 and ME."));
        controls_.smbus_base_address_entry->setEnabled(false);
    }
    if (is_windows_95(build))
        refuse_medium(*controls_.usb_box, *controls_.usb_description,
                      QStringLiteral("Sorry, USB communication is not supported on Windows 95."));
    else
        offer_adapters();
}

// The USB box covers every I2C adapter but the chipset's SMBus (USB-I2C bridges above all),
// and shows only when the machine has one, ticked: whoever plugged a bridge in means to use it.
// A library that cannot list adapters leaves the box hidden, as it always was.
void InitForm::offer_adapters() {
    std::vector<chip::Adapter> adapters;
    try {
        adapters = chip::other_adapters(library_);
    } catch (const chip::LinkError&) {
        return;
    }
    if (adapters.empty()) return;
    QStringList names;
    for (const chip::Adapter& a : adapters) names << chip::adapter_text(a.number, a.name, a.kind);
    controls_.usb_description->setText(QStringLiteral("USB-I2C bridges and other I2C adapters: ") +
                                       names.join(QStringLiteral("; ")));
    controls_.usb_description->show();
    controls_.usb_box->show();
    controls_.usb_box->setEnabled(true);
    controls_.usb_box->setChecked(true);
}

void InitForm::show_page(int page) {
    current_page_ = page;
    const auto pages = controls_.pages();
    for (std::size_t i = 0; i < pages.size(); ++i) pages[i]->setVisible(int(i) + 1 == page);
    const PageButtons& buttons = kPageButtons[page - 1];
    controls_.back_button->setEnabled(buttons.back);
    controls_.next_button->setEnabled(buttons.next);
    controls_.cancel_button->setEnabled(buttons.cancel);
    update_finish();
    for (QPushButton* button : {controls_.next_button, controls_.finish_button})
        button->setDefault(button == forward_button());
    focus_forward();
}

QPushButton* InitForm::forward_button() const {
    return current_page_ == 4 ? controls_.finish_button : controls_.next_button;
}

// Finish hands over the selected entry, so it waits for one.
void InitForm::update_finish() {
    const bool results_page = current_page_ > 0 && kPageButtons[current_page_ - 1].finish;
    const bool selected = !controls_.results_list->selectedItems().isEmpty();
    controls_.finish_button->setEnabled(results_page && results_found_ && selected);
}

// Where the forward button cannot be used, the focus goes to the way back, else to Cancel.
void InitForm::focus_forward() {
    for (QPushButton* button : {forward_button(), controls_.back_button, controls_.cancel_button})
        if (button->isEnabled()) return button->setFocus(Qt::OtherFocusReason);
}

void InitForm::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    QPushButton* pressed = nullptr;
    if (plain && event->key() == Qt::Key_Escape) pressed = controls_.cancel_button;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) pressed = forward_button();
    if (!pressed) return QWidget::keyPressEvent(event);
    if (pressed->isEnabled()) pressed->click();
    event->accept();
}

void InitForm::on_next_clicked() {
    if (current_page_ == 1 && retry_load_) {
        retry_load_ = false;
        load();
        if (!load_failed_) show_page(2);
    } else if (current_page_ == 1) {
        show_page(2);
    } else if (current_page_ == 2 && medium_chosen() && take_edited_base_address()) {
        start_search();
    }
}

void InitForm::on_back_clicked() {
    if (current_page_ == 2) {
        show_page(1);
    } else if (current_page_ == 4) {
        search_.clear_results();
        controls_.results_list->clear();
        show_causes({});
        results_found_ = false;
        show_page(2);
    }
}

bool InitForm::medium_chosen() {
    if (chosen_media().ticked() > 0) return true;
    show_message_box(this, QMessageBox::NoIcon, kProblemTitle, QStringLiteral("Please select a search medium"));
    return false;
}

// A base address the user typed replaces the one the SMBus service reported, when the
// SMBus is to be searched; otherwise it waits until the box is ticked.
bool InitForm::take_edited_base_address() {
    QLineEdit& box = *controls_.smbus_base_address_entry;
    if (!controls_.smbus_box->isChecked() || !box.isEnabled() || !box.isModified()) return true;
    const std::optional<int32_t> base = parse_base_address(box.text());
    if (!base) {
        show_message_box(this, QMessageBox::NoIcon, kProblemTitle,
                         QStringLiteral("Please enter the SMBus base address as one to four hexadecimal digits, "
                                        "for example B00"));
        return false;
    }
    chip::check(library_.host_adapter()->put_SMBusBaseAddress(*base), "SMBusBaseAddress");
    box.setText(hex_text(uint32_t(*base)));
    return true;
}

void InitForm::start_search() {
    show_page(3);
    repaint();
    setCursor(Qt::WaitCursor);
    searching_ = true;
    load_main_form();
    run_search(search_, chosen_media(), *controls_.progress_bar);
    searching_ = false;
    unsetCursor();
    show_results(search_.fill_result_list());
    show_page(4);
    controls_.progress_bar->setValue(0);
}

void InitForm::show_results(const chip::ResultList& results) {
    controls_.results_list->clear();
    controls_.results_list->addItems(results.entries);
    show_causes(results.causes);
    if (results.found()) controls_.results_list->setCurrentRow(last_link_row());
    controls_.results_summary_label->setText(results.result_text);
    controls_.results_instructions_label->setText(results.instruction_text);
    results_found_ = results.found();
}

// The entry chosen at the last Finish, when this search found it again; else the first.
int InitForm::last_link_row() const {
    const QString last = QSettings().value(kLastLinkKey).toString();
    const QList<QListWidgetItem*> same = controls_.results_list->findItems(last, Qt::MatchExactly);
    return last.isEmpty() || same.isEmpty() ? 0 : controls_.results_list->row(same.front());
}

// With nothing found the causes take the empty list's place; beside finds, its lower part.
void InitForm::show_causes(const QStringList& causes) {
    QLabel& label = *controls_.causes_label;
    QListWidget& list = *controls_.results_list;
    const QString text = causes.isEmpty() ? QString() : QStringLiteral("\u2022 ") + causes.join(QStringLiteral("\n\u2022 "));
    label.setText(text);
    label.setToolTip(text);
    set_text_colour(label, kDarkRed);
    label.setVisible(!causes.isEmpty());
    const bool list_needed = causes.isEmpty() || list.count() > 0;
    list.setVisible(list_needed);
    list.setGeometry(ui::twips_rect(240, 600, 4095, causes.isEmpty() ? 1230 : 660));
    label.setGeometry(list_needed ? ui::twips_rect(240, 1290, 4095, 720) : ui::twips_rect(240, 600, 4095, 1410));
}

chip::SearchMedia InitForm::chosen_media() const {
    return {controls_.parallel_port_box->isChecked(), controls_.smbus_box->isChecked(), controls_.usb_box->isChecked()};
}

void InitForm::on_finish_clicked() {
    const QList<QListWidgetItem*> chosen = controls_.results_list->selectedItems();
    if (chosen.isEmpty()) return;  // nothing to hand over until an entry is selected again
    const chip::Link link = search_.finish_search(chosen.front()->text(), controls_.results_list->row(chosen.front()));
    QSettings().setValue(kLastLinkKey, chosen.front()->text());
    load_main_form().use_chip(std::make_unique<chip::Chip>(library_, link));
    if (searching_again()) {
        Q_EMIT link_switched();
    } else {
        load_main_form().show();
    }
    close();
}

void InitForm::on_cancel_clicked() { close(); }

mainwin::MainForm& InitForm::load_main_form() {
    if (!main_form_) main_form_ = new mainwin::MainForm(library_);
    return *main_form_;
}

void InitForm::closeEvent(QCloseEvent* event) {
    if (searching_) {
        event->ignore();  // the search holds the library until it is done
        return;
    }
    if (!search_.search_finished()) {
        if (searching_again())
            restore_link_setup(library_, *kept_link_);
        else
            unload_program();
    }
    event->accept();
}

// Before Finish nothing else is open for the user: the program ends with the wizard.
void InitForm::unload_program() {
    delete main_form_.data();
    Q_EMIT program_ended();
    // exit, not quit: quit would ask every window to close, and one may refuse.
    QCoreApplication::exit(0);
}

}  // namespace evalapp::search
