#include <gtest/gtest.h>

#include "help_file.h"
#include "vela/help.h"

namespace vela::help {
namespace {

struct NameCase {
    const char* argument;
    const char* file;
    const char* window;
    const char* document;
};

TEST(HelpFileName, SplitsTheWindowOffAndFindsTheDocumentBesideTheFile) {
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

}  // namespace
}  // namespace vela::help
