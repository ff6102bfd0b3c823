#pragma once
// soft_ini_frm: the older initialisation wizard. Four pages (start, medium, instructions,
// result) lead to a search of one medium; Finish hands the chip it found to the main window
// and shows it, and with nothing found it ends the program. Cancel closes only the
// wizard. It shows without blocking the main window and deletes itself when it closes.

#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "search/legacy/legacy_search.h"
#include "search/legacy/soft_ini_frm_controls.h"
#include "vela/com/com_ptr.h"
#include "vela/osinfo.h"

class QFrame;

namespace evalapp::mainwin {
class MainForm;
}

namespace evalapp::search::legacy {

class soft_ini_frm : public QWidget {
    Q_OBJECT
public:
    explicit soft_ini_frm(mainwin::MainForm* main_window);
    ~soft_ini_frm() override;

    // The load: the start page, the SMBus base address, the engine set-up and the platform
    // check. A library failure is thrown as chip::LinkError.
    void load();

    uint8_t legacy_step() const { return legacy_step_; }
    const LegacySearch& search() const { return search_; }

private Q_SLOTS:
    void on_parallel_port_option_toggled(bool selected);
    void on_smbus_option_toggled(bool selected);
    void on_next_clicked();
    void on_back_clicked();
    void on_cancel_clicked();

private:
    void set_up_window();
    void connect_controls();
    void offer_onboard_smbus();
    void show_page(QFrame* page);
    void show_step(uint8_t step);
    bool search_step();
    void refuse_base_address();
    void show_legacy_result();
    void finish_step();

    QPointer<mainwin::MainForm> main_window_;
    SoftIniFrmControls controls_;
    LegacySearch search_;
    vela::com::ComPtr<_OsInfo> os_info_;
    uint8_t legacy_step_ = 0;  // 0 start, 1 medium, 2 instructions, 3 result
};

}  // namespace evalapp::search::legacy
