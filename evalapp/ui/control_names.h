#pragma once
// Controls keep their form names as object names. An element of a control array carries its
// index in the name, as the form wrote it: "bitname(3)", "SSPanel11(0)".

#include <QLatin1String>
#include <QString>

namespace evalapp::ui {

inline QString indexed_name(const char* array, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

}  // namespace evalapp::ui
