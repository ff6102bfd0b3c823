/*
 * Resolves the help file argument of WinHelpA to the HTML document that is shown for it.
 * split_help_file removes a ">window" suffix, document_candidates lists the paths to try, and
 * document_for picks the first that exists. document_path links these steps to the running
 * program's name and converts between 8-bit file names and QString.
 */
#include "help_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "vela/help.h"

namespace vela::help {

HelpFileName split_help_file(const QString& argument) {
    // A '>' before the last '/' belongs to a folder name, not to a window name.
    const qsizetype marker = argument.lastIndexOf(u'>');
    // In "/a>b/x.hlp" the '>' comes before the last '/', so the whole string is the file and no
    // window is named.
    if (marker < 0 || marker < argument.lastIndexOf(u'/')) return {argument, {}};
    return {argument.left(marker), argument.mid(marker + 1)};
}

QStringList document_candidates(const QString& help_file, const QString& program) {
    // The folder keeps its trailing '/'. A bare file name gives an empty folder, and then only the
    // document beside it is a candidate.
    const QString folder = help_file.left(help_file.lastIndexOf(u'/') + 1);
    const QString name = QFileInfo(help_file).completeBaseName() + QStringLiteral(".html");
    QStringList candidates{folder + name};
    if (!program.isEmpty() && !folder.isEmpty())
        candidates << QDir::cleanPath(folder + QStringLiteral("../share/") + program + u'/' + name);
    return candidates;
}

QString document_for(const QString& help_file, const QString& program) {
    const QStringList candidates = document_candidates(help_file, program);
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile()) return candidate;
    // When nothing exists, the path beside the help file is returned, so the missing-document
    // message names that path.
    return candidates.front();
}

QString running_program() {
    return QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : QString();
}

std::string document_path(std::string_view help_file) {
    // Converts with the file system's 8-bit encoding in both directions, and drops any window name
    // before the lookup.
    const QString name = split_help_file(QFile::decodeName(QByteArray(help_file.data(), qsizetype(help_file.size())))).file;
    return QFile::encodeName(document_for(name, running_program())).toStdString();
}

}  // namespace vela::help
