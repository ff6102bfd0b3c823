/*
 * Supplies the title and the fixed HTML page that a help window shows through show_html for
 * HELP_HELPONHELP.
 */
#include "using_help.h"

namespace vela::help {

// The title serves as the window name as well, so repeated requests find and reuse one window.
QString using_help_title() { return QStringLiteral("How to Use Help"); }

// The page describes the Contents, Back and Forward buttons and the find box that a window's
// toolbar carries.
QString using_help_html() {
    return QStringLiteral(R"(<html><body>
<h2>How to Use Help</h2>
<p>A help window shows the program's help document. Underlined words are links: click one to
jump to the topic it names.</p>
<ul>
<li><b>Contents</b> goes back to the top of the document, where the list of topics is.</li>
<li><b>Back</b> and <b>Forward</b> step through the topics you have seen.</li>
<li><b>Find in help</b>: type a word and press Enter to go to the next place it occurs; press
Enter again for the place after that.</li>
</ul>
<p>Help opens beside the program and stays open until you close it. Pressing F1 in the
program's main window opens the topic of the tab you are looking at.</p>
</body></html>)");
}

}  // namespace vela::help
