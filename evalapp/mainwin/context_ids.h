#pragma once
// ContextIDs: the program's help. help_init binds the help file in the program's folder to the
// main window; each operation then hands WinHelp the owner window, the help file as it stands
// at that moment and one command, and ignores what WinHelp answers.

#include <QString>
#include <cstdint>

#include "vela/help.h"

class QWidget;

namespace evalapp::mainwin::ContextIDs {

// Topics of the help document, by context number.
inline constexpr int32_t topic_main_window = 10;
inline constexpr int32_t topic_device_search = 20;
inline constexpr int32_t topic_read_write = 30;
inline constexpr int32_t topic_visual_display = 40;
inline constexpr int32_t topic_limits_gauge = 41;
inline constexpr int32_t topic_easy_setup = 42;
inline constexpr int32_t topic_running = 50;
inline constexpr int32_t topic_64000 = 64000;  // the contents

inline constexpr const char* help_file_name = "TMX3120.HLP";

// The help state: owner handle (0 before help_init), window preset and the current help file.
int32_t help_owner_window();
const HELPWININFO& help_window_info();
const QString& help_file();

// The help file in the given program folder.
QString help_file_path(const QString& program_folder);

void help_init(QWidget* owner);
void help_context_popup(int32_t topic);
void help_context(int32_t topic);
void help_on_help();
void help_finder();
void help_contents();
void help_topic_64000();
void help_context_window3(int32_t topic);
void help_context_window2(int32_t topic);
void help_search();
void help_keyword(const QString& keyword);
void help_command(const QString& macro);
void help_set_position(int16_t x, int16_t y, int16_t width, int16_t height);
void help_quit();

}  // namespace evalapp::mainwin::ContextIDs
