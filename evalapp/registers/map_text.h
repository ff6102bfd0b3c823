#pragma once
// The register map keeps its texts as UTF-8 views; the widgets take QString.

#include <QString>
#include <string_view>

namespace evalapp::registers {

inline QString text_of(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace evalapp::registers
