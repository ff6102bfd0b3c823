#pragma once
// InitForm: the device-search wizard, the window the program starts with. Four pages
// (welcome, choice of media, searching, results) lead to a search for TMX7410 devices; Finish
// hands the chosen one to the link and opens the main window. Closing it before Finish ends
// the program.

#include <QPointer>
#include <QWidget>
#include <optional>

#include "chip/device_search.h"
#include "chip/library.h"
#include "search/init_form_controls.h"
#include "search/link_setup.h"
#include "vela/com/com_ptr.h"
#include "vela/osinfo.h"

namespace evalapp::mainwin {
class MainForm;
}

namespace evalapp::search {

class InitForm : public QWidget {
    Q_OBJECT
public:
    // The wizard the program starts with: it makes the library's root when it first needs it.
    explicit InitForm(QWidget* parent = nullptr);
    // A search from the running main window, which stays the one main window.
    explicit InitForm(mainwin::MainForm& running, QWidget* parent = nullptr);
    ~InitForm() override;

    bool searching_again() const { return kept_link_.has_value(); }

    int current_page() const { return current_page_; }  // 1 to 4; 0 until the load shows a page
    // The main window, once the search has loaded it.
    mainwin::MainForm* main_form() const;
    const chip::DeviceSearch& search() const { return search_; }
    chip::Library& library() { return library_; }

Q_SIGNALS:
    // The wizard closed before Finish: every window is gone and the program ends.
    void program_ended();
    // A search again ended with Finish: the main window now has a chip object for the new choice.
    void link_switched();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void on_next_clicked();
    void on_back_clicked();
    void on_finish_clicked();
    void on_cancel_clicked();

private:
    void set_up_window();
    void connect_controls();
    void load();
    void offer_retry(const QString& cause);
    void load_steps();
    void offer_media(long build);
    void offer_adapters();
    void show_page(int page);
    QPushButton* forward_button() const;
    void update_finish();
    void focus_forward();
    bool medium_chosen();
    bool take_edited_base_address();
    void start_search();
    void show_results(const chip::ResultList& results);
    void show_causes(const QStringList& causes);
    int last_link_row() const;
    chip::SearchMedia chosen_media() const;
    mainwin::MainForm& load_main_form();
    void unload_program();

    InitFormControls controls_;
    chip::Library library_;
    vela::com::ComPtr<_OsInfo> os_info_;
    chip::DeviceSearch search_{library_};
    QPointer<mainwin::MainForm> main_form_;  // owned unless searching again; guarded in case it goes on its own
    std::optional<LinkSetup> kept_link_;     // searching again: what Cancel puts back
    int current_page_ = 0;
    bool load_failed_ = false;
    bool load_reached_page_ = false;
    bool retry_load_ = false;  // the load failed before any page: Next runs it again
    bool results_found_ = false;
    bool searching_ = false;
};

}  // namespace evalapp::search
