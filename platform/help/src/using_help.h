#pragma once
// HELP_HELPONHELP: how to use the help windows themselves.

#include <QString>

namespace vela::help {

QString using_help_title();
QString using_help_html();

}  // namespace vela::help
