/*
 * Creates, loads and shows the wizard; a throwing load deletes it, otherwise the self-deleting
 * widget owns itself.
 */
#include "search/legacy/legacy_wizard.h"

#include <memory>

#include "search/legacy/soft_ini_frm.h"

namespace evalapp::search::legacy {

soft_ini_frm* show_legacy_wizard(mainwin::MainForm* main_window) {
    auto wizard = std::make_unique<soft_ini_frm>(main_window);
    wizard->load();
    wizard->show();
    return wizard.release();
}

}  // namespace evalapp::search::legacy
