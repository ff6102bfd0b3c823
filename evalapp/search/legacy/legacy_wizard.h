#pragma once
// The main window's way to the older initialisation wizard.

namespace evalapp::mainwin {
class MainForm;
}

namespace evalapp::search::legacy {

class soft_ini_frm;

// Loads the wizard over `main_window` and shows it without blocking; the wizard deletes
// itself when it closes. A library failure during the load is thrown as chip::LinkError,
// and no wizard is left behind.
soft_ini_frm* show_legacy_wizard(mainwin::MainForm* main_window);

}  // namespace evalapp::search::legacy
