#pragma once
// The program's title and version as its windows show them.

#include <QString>

namespace evalapp::mainwin {

inline QString program_title() { return QStringLiteral("TMX7410 Evaluation Software"); }

// "Version " + major.minor.revision of the build's version.
inline QString program_version_text() {
    return QStringLiteral("Version %1.%2.%3")
        .arg(EVALAPP_VERSION_MAJOR)
        .arg(EVALAPP_VERSION_MINOR)
        .arg(EVALAPP_VERSION_PATCH);
}

}  // namespace evalapp::mainwin
