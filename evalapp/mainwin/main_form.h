#pragma once
// MainForm: the evaluation window the wizards open once a device is chosen: one tab control
// holding the title page, the register panel and the visual display. It opens at the size it
// was drawn for (or where the user left it last time) and can be made larger or maximised.
// Closing it ends the program.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "chip/library.h"

class QTabWidget;

namespace evalapp::chip {
class Chip;
}
namespace evalapp::registers {
class ReadWriteTab;
}
namespace evalapp::visual {
class VisualTab;
}
namespace evalapp::search {
class InitForm;
}

namespace evalapp::mainwin {

class TitlePage;
class frmAbout;

class MainForm : public QWidget {
    Q_OBJECT
public:
    // `library`: the one the wizard searched with, which the chip objects it hands over share.
    explicit MainForm(chip::Library library = {}, QWidget* parent = nullptr);
    ~MainForm() override;

    // The chip the tabs talk to from now on, in place of the one before.
    void use_chip(std::unique_ptr<chip::Chip> chip);
    // None until a wizard has handed one over.
    chip::Chip* chip() const { return chip_.get(); }
    chip::Library& library() { return library_; }

    QTabWidget& tabs() { return *tabs_; }  // "Main_Form_Tab"
    TitlePage& title_page() { return *title_; }
    registers::ReadWriteTab& read_write_tab() { return *read_write_; }
    visual::VisualTab& visual_tab() { return *visual_; }
    // The about box while it is open, else nullptr.
    frmAbout* about_box() const;
    // Shows the older initialisation wizard without blocking this window. Kept for engineers
    // who use it; no control of the program invokes it.
    void show_legacy_wizard();
    // "Search again...": the device-search wizard over this window. Plotting pauses while it
    // is open, as the search moves the library from port to port and polarity to polarity.
    void search_again();
    // The device-search wizard while it searches again, else nullptr.
    search::InitForm* search_again_wizard() const;
    // Writes the device in use into the Main tab.
    void show_connection();

    // Shown the first time, the window takes its remembered place and size, or is centred on
    // its owner: its parent's window, else the window that was active, else the screen.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_tabs();
    void track_pointer_on_tab_control();
    void centre_on_owner();
    void on_tabs_current_changed(int tab);
    void on_tabs_pointer_moved(const QPointF& global_position);
    void on_about_clicked();
    void on_help_key_pressed();

    chip::Library library_;
    std::unique_ptr<chip::Chip> chip_;
    QTabWidget* tabs_ = nullptr;
    TitlePage* title_ = nullptr;
    registers::ReadWriteTab* read_write_ = nullptr;
    visual::VisualTab* visual_ = nullptr;
    QPointer<frmAbout> about_;
    QPointer<search::InitForm> search_again_;
    bool placed_ = false;
};

}  // namespace evalapp::mainwin
