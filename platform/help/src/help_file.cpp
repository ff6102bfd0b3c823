#include "help_file.h"

#include <QFile>
#include <QFileInfo>

#include "vela/help.h"

namespace vela::help {

HelpFileName split_help_file(const QString& argument) {
    // A '>' before the last '/' belongs to a folder name, not to a window name.
    const qsizetype marker = argument.lastIndexOf(u'>');
    if (marker < 0 || marker < argument.lastIndexOf(u'/')) return {argument, {}};
    return {argument.left(marker), argument.mid(marker + 1)};
}

QString document_for(const QString& help_file) {
    const QString folder = help_file.left(help_file.lastIndexOf(u'/') + 1);
    return folder + QFileInfo(help_file).completeBaseName() + QStringLiteral(".html");
}

std::string document_path(std::string_view help_file) {
    const QString name = split_help_file(QFile::decodeName(QByteArray(help_file.data(), qsizetype(help_file.size())))).file;
    return QFile::encodeName(document_for(name)).toStdString();
}

}  // namespace vela::help
