// Runs kept whole: a recording across Easy Setup keeps counting and marks the reset; history in
// no file is not thrown away without a question.

#include <gmock/gmock.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "virtual_machine.h"
#include "visual/strip_chart.h"
#include "visual_fixture.h"

namespace evalapp::test {
namespace {

// Each test starts on the shown tab with channel 0's label clicked, then stops the visual timer,
// so rows and history grow only through ticks() and the counts below are exact.
class RunsTest : public VisualTabTest {
protected:
    void SetUp() override {
        VisualTabTest::SetUp();
        enter_tab();
        click_with_pointer(tab().channel_label(0));
        tab().visual_timer().stop();  // the test ticks itself
    }
    // Deletes the recording after every test; where none was made, std::remove just returns
    // nonzero.
    void TearDown() override {
        std::remove(recording.c_str());
        VisualTabTest::TearDown();
    }
    // Calls the timeout handler directly: ticks(20) is twenty reads and, while recording, twenty
    // rows.
    void ticks(int count) {
        for (int i = 0; i < count; ++i) tab().on_visual_timer_timeout();
    }
    // Stopped again after the click, so no tick arrives from the timer between the test's own
    // ticks.
    void easy_setup() {
        QTest::mouseClick(&tab().easy_setup_button(), Qt::LeftButton);
        tab().visual_timer().stop();
    }
    std::vector<std::vector<std::string>> recorded_rows() {
        std::ifstream in(recording);
        std::vector<std::vector<std::string>> rows;
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> cells;
            std::stringstream cells_in(line);
            for (std::string cell; std::getline(cells_in, cell, ',');) cells.push_back(cell);
            // std::getline yields no cell for an empty last field, so "a,b," would give two cells;
            // this adds the empty third.
            if (line.ends_with(',')) cells.emplace_back();
            rows.push_back(cells);
        }
        return rows;
    }
    const std::string recording = vela::test::scratch_path("runs-recording.csv");
};

TEST_F(RunsTest, ARecordingAcrossEasySetupKeepsCountingAndMarksTheReset) {
    ASSERT_TRUE(tab().strip_chart().start_recording(QString::fromStdString(recording)));
    ticks(20);
    easy_setup();
    ticks(20);
    tab().strip_chart().stop_recording();
    const auto rows = recorded_rows();
    // One header, twenty rows, one reset row, twenty more: 42.
    ASSERT_EQ(rows.size(), 1u + 20u + 1u + 20u);
    double previous = -1.0;
    // Row 0 is the header; previous starts at -1 so the first row's time passes.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 7u) << i;
        const double seconds = std::stod(rows[i][1]);
        EXPECT_GE(seconds, previous) << "row " << i << " goes back in time";
        previous = seconds;
        // Rows 1 to 20 are the first run's ticks, so row 21 is the first written after the click.
        const bool reset_row = i == 21;
        EXPECT_EQ(rows[i][6], reset_row ? "reset: Easy Setup" : "ok") << i;
        EXPECT_EQ(rows[i][2].empty(), reset_row) << i;
    }
    EXPECT_TRUE(unsaved_questions.isEmpty()) << "the recording holds the history";
}

TEST_F(RunsTest, EasySetupAsksBeforeThrowingAwayHistoryInNoFile) {
    ticks(5);
    // With Cancel set before the click, the five ticks and zero events must survive.
    unsaved_answer = ui::UnsavedAnswer::cancel;
    easy_setup();
    ASSERT_EQ(unsaved_questions.size(), 1);
    EXPECT_TRUE(unsaved_questions[0].startsWith("Easy Setup starts a new chart. The 5 ticks read since "));
    EXPECT_EQ(tab().strip_chart().history().size(), 5u) << "kept after Cancel";
    EXPECT_EQ(tab().strip_chart().events().size(), 0u);

    const std::string exported = vela::test::scratch_path("runs-exported.csv");
    ASSERT_TRUE(tab().strip_chart().export_csv(QString::fromStdString(exported)));
    std::remove(exported.c_str());
    easy_setup();  // exported whole: nothing to ask
    // The export counts as saving the whole history: no second question, and the history is
    // cleared.
    EXPECT_EQ(unsaved_questions.size(), 1);
    EXPECT_EQ(tab().strip_chart().history().size(), 0u);

    ticks(3);
    unsaved_answer = ui::UnsavedAnswer::discard;
    easy_setup();
    EXPECT_EQ(unsaved_questions.size(), 2);
    EXPECT_EQ(tab().strip_chart().history().size(), 0u);
}

// A CSV file's rows stay plain; what they do not say is in a JSON file beside it.
TEST_F(RunsTest, ExportsAndRecordingsCarryTheirChipAndLimitsBesideThem) {
    easy_setup();  // limits 0 to 90 on both channels
    ticks(3);
    const std::string exported = vela::test::scratch_path("runs-sidecar.csv");
    // The same checks run for an export, then for a recording, which stays running until after the
    // loop.
    for (bool record : {false, true}) {
        SCOPED_TRACE(record ? "recording" : "export");
        const QString path = QString::fromStdString(record ? recording : exported);
        ASSERT_TRUE(record ? tab().strip_chart().start_recording(path) : tab().strip_chart().export_csv(path));
        QFile sidecar(path + ".json");
        ASSERT_TRUE(sidecar.open(QIODevice::ReadOnly));
        const QJsonObject meta = QJsonDocument::fromJson(sidecar.readAll()).object();
        EXPECT_EQ(meta["chip"].toString(),
                  "TMX7410 at 2Eh on printer port 378h, limits Internal 0 to 90 \u00B0C, External 0 to 90 \u00B0C");
        EXPECT_EQ(meta["columns"].toArray().size(), 7);
        EXPECT_TRUE(QDateTime::fromString(meta["time_zero"].toString(), Qt::ISODateWithMs).isValid());
        // Removed here because TearDown deletes only the recording's CSV.
        sidecar.remove();
    }
    tab().strip_chart().stop_recording();
    std::remove(exported.c_str());
}

}  // namespace
}  // namespace evalapp::test
