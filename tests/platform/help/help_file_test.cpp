/*
 * Checks how a help-file argument turns into a file, a window name and an HTML document path.
 * split_help_file cuts off the window name. document_candidates lists the places the document may
 * be, and document_for picks the first candidate that exists. Table rows pair each input with its
 * expected outputs. The last test builds a scratch prefix with bin and share folders, adding files
 * one at a time to drive document_for.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "help_file.h"
#include "vela/help.h"

namespace vela::help {
namespace {

// One row: the argument as given, the file and window it should split into, and the document path
// derived from it.
struct NameCase {
    const char* argument;
    const char* file;
    const char* window;
    const char* document;
};

TEST(HelpFileName, SplitsTheWindowOffAndFindsTheDocumentBesideTheFile) {
    // Only a '>' in the last path component starts a window name. The final extension, in any
    // case, becomes .html and earlier dots stay, so guide.v2.hlp gives guide.v2.html.
    const NameCase cases[] = {
        {"/opt/eval/TMX3120.HLP", "/opt/eval/TMX3120.HLP", "", "/opt/eval/TMX3120.html"},
        {"/opt/eval/TMX3120.HLP>HlpWnd02", "/opt/eval/TMX3120.HLP", "HlpWnd02", "/opt/eval/TMX3120.html"},
        {"/TMX3120.HLP", "/TMX3120.HLP", "", "/TMX3120.html"},
        {"/opt/a>b/guide.hlp", "/opt/a>b/guide.hlp", "", "/opt/a>b/guide.html"},  // '>' in a folder
        {"/opt/my tools/guide.v2.hlp>w", "/opt/my tools/guide.v2.hlp", "w", "/opt/my tools/guide.v2.html"},
        {"TMX3120.HLP", "TMX3120.HLP", "", "TMX3120.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const HelpFileName name = split_help_file(QString::fromUtf8(c.argument));
        EXPECT_EQ(name.file, QString::fromUtf8(c.file));
        EXPECT_EQ(name.window, QString::fromUtf8(c.window));
        EXPECT_EQ(document_path(c.argument), c.document);
    }
}

TEST(HelpFileName, LooksBesideTheFileThenInTheInstallationsDataFolder) {
    const struct {
        const char* help_file;
        const char* program;
        QStringList candidates;
    } cases[] = {
        {"/usr/bin/TMX3120.HLP", "tmx7410-eval", {"/usr/bin/TMX3120.html", "/usr/share/tmx7410-eval/TMX3120.html"}},
        {"/opt/eval/bin/guide.v2.hlp", "eval", {"/opt/eval/bin/guide.v2.html", "/opt/eval/share/eval/guide.v2.html"}},
        {"/usr/bin/TMX3120.HLP", "", {"/usr/bin/TMX3120.html"}},
        {"TMX3120.HLP", "p", {"TMX3120.html"}},
    };
    // The second candidate goes from the file's parent's parent into share/<program>, so
    // /opt/eval/bin gives /opt/eval/share/eval. An empty program, or a file with no folder, yields
    // only the document beside the file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.help_file);
        EXPECT_EQ(document_candidates(QString::fromUtf8(c.help_file), QString::fromUtf8(c.program)), c.candidates);
    }
}

TEST(HelpFileName, TakesTheFirstDocumentThatExists) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString root = prefix.path();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("bin")) && QDir(root).mkpath(QStringLiteral("share/eval")));
    const QString help_file = root + QStringLiteral("/bin/TMX3120.HLP");
    const QString beside = root + QStringLiteral("/bin/TMX3120.html");
    const QString installed = root + QStringLiteral("/share/eval/TMX3120.html");
    const auto create = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("<html></html>") > 0;
    };

    // When neither document exists, the first candidate is still the answer.
    EXPECT_EQ(document_for(help_file, QStringLiteral("eval")), beside);  // none: the one beside
    ASSERT_TRUE(create(installed));
    EXPECT_EQ(document_for(help_file, QStringLiteral("eval")), installed);
    // The program "other" looks in share/other, which is empty, so the answer falls back to the
    // document beside the file.
    EXPECT_EQ(document_for(help_file, QStringLiteral("other")), beside);
    ASSERT_TRUE(create(beside));
    // Once both documents exist, the one beside the file wins because it comes first.
    EXPECT_EQ(document_for(help_file, QStringLiteral("eval")), beside);
}

}  // namespace
}  // namespace vela::help
