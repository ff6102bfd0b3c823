#pragma once
// WinHelpA on this platform. It takes the WinHelp commands and shows, instead of the WinHelp
// file, the HTML document with the help file's base name and ".html" in the same folder (for
// "/opt/eval/TMX3120.HLP" that is "/opt/eval/TMX3120.html") or, when there is none, in the
// installation's data folder of the calling program (for "/usr/bin/TMX3120.HLP" called from
// tmx7410-eval, "/usr/share/tmx7410-eval/TMX3120.html"), in help windows of the calling
// process. A missing document is reported to the user in a message, as WinHelp reported a
// missing help file. The help file name may name a secondary window: "file.hlp>window".

#include <cstdint>
#include <string>
#include <string_view>

class QWidget;

extern "C" {

#pragma pack(push, 2)
// HELP_SETWINPOS data. Position and size are in units of 1/1024 of the screen; rgchMember
// starts the NUL-terminated name of the window to place (empty: the main help window).
struct HELPWININFO {
    int32_t wStructSize;
    int32_t x;
    int32_t y;
    int32_t dx;
    int32_t dy;
    int32_t wMax;  // nonzero: show the window maximised
    char rgchMember[2];
};
#pragma pack(pop)
static_assert(sizeof(HELPWININFO) == 26, "HELPWININFO is 26 bytes");

// hWndMain is a handle from vela::help::window_handle (0: no owner); lpszHelp is in the
// system's 8-bit character set. Returns nonzero when the command was carried out.
int32_t WinHelpA(uint32_t hWndMain, const char* lpszHelp, uint32_t uCommand, uintptr_t dwData);
}

// The commands, with their WinHelp values. dwData is what each one's comment says.
inline constexpr uint32_t HELP_CONTEXT = 0x0001;         // topic number
inline constexpr uint32_t HELP_QUIT = 0x0002;            // ignored
inline constexpr uint32_t HELP_CONTENTS = 0x0003;        // ignored
inline constexpr uint32_t HELP_HELPONHELP = 0x0004;      // ignored
inline constexpr uint32_t HELP_CONTEXTPOPUP = 0x0008;    // topic number
inline constexpr uint32_t HELP_FINDER = 0x000B;          // ignored
inline constexpr uint32_t HELP_KEY = 0x0101;             // const char* keyword
inline constexpr uint32_t HELP_COMMAND = 0x0102;         // const char* macro string
inline constexpr uint32_t HELP_PARTIALKEY = 0x0105;      // const char* keyword ("": the index)
inline constexpr uint32_t HELP_SETWINPOS = 0x0203;       // const HELPWININFO*

namespace vela::help {

// The window handle WinHelpA takes for a window: the same number for the same window, for as
// long as the process lives; 0 for none.
uint32_t window_handle(QWidget* window);
// The window a handle stands for; nullptr when the window is gone or the handle unknown.
QWidget* window_of(uint32_t handle);

// The HTML document that stands in for a help file (a secondary-window suffix removed): the
// first of the places above that holds one, else the one beside the help file.
std::string document_path(std::string_view help_file);

}  // namespace vela::help
