// A medium that finds nothing says why, as far as the program can tell: under the page's own
// texts, one line per cause the library reported; a failure on one port or medium never ends
// the search or the program.

#include <QLabel>
#include <QListWidget>

#include "chip/link_error.h"
#include "wizard_test.h"

namespace evalapp::test {
namespace {

const QString kNotFound = "Sorry, no TMX7410s were found. Please check all connections and try again";

struct CausesCase {
    const char* topology;
    bool parallel_port, smbus;
    int entries;
    QStringList causes;
};
void PrintTo(const CausesCase& c, std::ostream* out) { *out << '"' << c.topology << '"'; }

class SearchCausesTest : public WizardTest, public testing::WithParamInterface<CausesCase> {};

TEST_P(SearchCausesTest, ResultsPageNamesTheCauses) {
    const CausesCase& c = GetParam();
    machine(c.topology);
    open_wizard();
    search_with(c.parallel_port, c.smbus);
    EXPECT_TRUE(fatal_errors.isEmpty()) << fatal_errors.join('\n').toStdString();
    EXPECT_EQ(entries().size(), c.entries);
    if (c.entries == 0) {
        EXPECT_EQ(text_of("SearchResultsLBL"), kNotFound);
    }
    const QLabel& causes = control<QLabel>("SearchCausesLBL");
    QStringList expected;
    for (const QString& cause : c.causes) expected << QString::fromUtf8("\u2022 ") + cause;
    EXPECT_EQ(causes.text(), expected.join('\n'));
    EXPECT_EQ(causes.isVisible(), !c.causes.isEmpty());
    // Beside finds the list makes room for them and stays above them; with nothing found
    // they take its place.
    const QListWidget& list = control<QListWidget>("SearchResultsLIST");
    EXPECT_EQ(list.isVisible(), c.entries > 0 || c.causes.isEmpty());
    if (list.isVisible() && causes.isVisible()) {
        EXPECT_LE(list.geometry().bottom(), causes.geometry().top());
    }

    click("BackCMD");  // a new search starts without them
    EXPECT_TRUE(causes.isHidden());
    EXPECT_FALSE(list.isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Machines, SearchCausesTest,
    testing::Values(
        CausesCase{"", true, true, 0,
                   {"No parallel port on this machine.",
                    "SMBus: no SMBus host controller at base 0x0 (the virtual machine has none)"}},
        // The busy port does not keep the search from the next one, which has the chip.
        CausesCase{"port 0x378 board chip busy; port 0x278 board chip", true, false, 1, {}},
        CausesCase{"port 0x378 board chip busy; port 0x278", true, false, 0,
                   {"Printer port 378h: the virtual port at 378h is busy: held by another driver"}},
        CausesCase{"port 0x378 board chip; host 0xB00", true, true, 1,
                   {"SMBus: cannot read register 0x3E of device 0x2E on the host SMBus at base 0xB00: "
                    "no device answered"}},
        CausesCase{"port 0x378 board chip; host 0xB00 chip", true, true, 2, {}}));

// The busy port of the first case under an NT identity: claims are refused without an error,
// so the search cannot tell why, and says nothing it does not know.
TEST_F(WizardTest, RefusedClaimsUnderNtAddNoGuess) {
    machine("port 0x378 board chip busy", "2000");
    // The library's port selection is process-wide and outlives a test (a two-port machine may
    // have left the second selected): start from the first port, as a new process does.
    chip::check(library().printer_port()->put_PortAddressIndex(0), "PortAddressIndex");
    world().port(0).reset_stats();
    open_wizard();
    search_with(true, false);
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_FALSE(control<QLabel>("SearchCausesLBL").isVisible());
    // BitsToStayHigh and one probe per polarity each asked once, and went no further.
    EXPECT_EQ(world().port(0).stats().claims, 3u);
    EXPECT_EQ(world().port(0).stats().data_writes, 0u);
}

}  // namespace
}  // namespace evalapp::test
