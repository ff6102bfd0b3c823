// The search procedure on its own, without the wizard.

#include "chip/device_search.h"

#include <QProgressBar>

#include "chip/chip.h"
#include "chip/link_error.h"
#include "program_fixture.h"
#include "search/search_progress_bar.h"

namespace evalapp::test {
namespace {

// Runs chip::DeviceSearch directly on the program's library, with a bare QProgressBar instead of
// the wizard.
class DeviceSearchTest : public ProgramTest {};

TEST_F(DeviceSearchTest, EntryOfNeitherKindIsRefusedWithoutChangingAnything) {
    chip::DeviceSearch search(library());
    QProgressBar progress;
    search::run_search(search, {.parallel_port = true, .smbus = true}, progress);
    const chip::ResultList list = search.fill_result_list();
    ASSERT_EQ(list.entries.size(), 2);
    // Each text is only part of a real entry's wording, or empty, so none matches an entry and
    // each must throw without finishing the search.
    for (const QString& foreign : {QString("Printer"), QString("SMBus"), QString("Found an TMX7410"), QString()})
        EXPECT_THROW(search.finish_search(foreign, 0), std::invalid_argument) << foreign.toStdString();
    EXPECT_FALSE(search.search_finished());
}

TEST_F(DeviceSearchTest, SearchLeavesTheEngineForRepeatedStartsWithNoBitsHeld) {
    chip::DeviceSearch search(library());
    QProgressBar progress;
    search::run_search(search, {.parallel_port = true}, progress);
    ASSERT_EQ(search.pp_results().size(), 1u);
    // Both start at the opposite of what is expected, so a getter that writes nothing cannot pass.
    VARIANT_BOOL repeated_start = VARIANT_FALSE;
    uint8_t bits_held = 0xFF;
    chip::check(library().engine()->get_RepeatedStart(&repeated_start), "RepeatedStart");
    chip::check(library().engine()->get_BitsToStayHigh(&bits_held), "BitsToStayHigh");
    // After a printer-port search the engine keeps repeated starts on and no bits held high.
    EXPECT_EQ(repeated_start, VARIANT_TRUE);
    EXPECT_EQ(bits_held, 0);
}

}  // namespace
}  // namespace evalapp::test
