// The chart's files as a user makes them on the Visual Display tab: the picture (its size, its
// title line, nothing of the on-screen hints) and where the save dialogs open.

#include <gmock/gmock.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "virtual_machine.h"
#include "visual_fixture.h"

namespace evalapp::test {
namespace {

// Exports from the strip chart of a shown tab. Its helpers fill the chart's history and answer the
// modal save dialogs that its Export menu opens.
class ChartFiles : public VisualTabTest {
protected:
    void SetUp() override {
        VisualTabTest::SetUp();
        // The exported picture is measured against the plot's on-screen size and pixel ratio, so
        // the window must be exposed before any test runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab()));
    }
    visual::StripChart& chart() { return tab().strip_chart(); }
    void feed(double seconds) {
        // Adds one tick per millisecond. For example, feed(2) adds 2000 ticks at 0 .. 1.999 s,
        // with internal cycling through 20, 21 and 22 and external at -5, then repaints so the
        // plot holds them.
        for (long i = 0; i < long(seconds * 1000); ++i) chart().add_tick_at(0.001 * double(i), 20 + int(i % 3), -5);
        chart().repaint_now();
    }
    QString scratch(const char* name) { return QString::fromStdString(vela::test::scratch_path(name)); }
    // Runs `menu_entry` of the Export button; `answer` sees the save dialog it opens and gives
    // the path to save to (empty: cancel).
    void save_through_menu(const QString& menu_entry, const std::function<QString(QFileDialog&)>& answer) {
        bool answered = false;
        // trigger() below blocks inside the dialog's modal loop, so this zero-delay timer fires
        // from that loop and finds the dialog as the active modal widget. A failed ASSERT only
        // leaves the lambda, so `answered` tells the outer test whether a dialog was seen at all.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog) << "no save dialog";
            answered = true;
            const QString path = answer(*dialog);
            // An empty answer cancels the dialog, so no file is written.
            if (path.isEmpty()) return dialog->reject();
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();  // as its Save button does
        });
        auto* button = chart().findChild<QToolButton*>(QStringLiteral("chart_export_button"));
        ASSERT_TRUE(button && button->menu());
        // Every action whose text matches is triggered. When none matches, no dialog opens and the
        // expectation below fails.
        for (QAction* action : button->menu()->actions())
            if (action->text() == menu_entry) action->trigger();
        EXPECT_TRUE(answered) << menu_entry.toStdString();
    }
};

TEST_F(ChartFiles, ThePictureHasATitleLineAtTheScreensPixelRatioOrAChosenSize) {
    feed(2);
    const QString png = scratch("chart.png");
    ASSERT_TRUE(chart().export_png(png));
    const QImage on_screen(png);
    const double ratio = chart().plot().devicePixelRatioF();
    // Without a size, the picture is the plot in device pixels: a plot 400 wide at ratio 2 gives
    // 800 pixels across, and the height exceeds the plot's by the title line. A chosen size is met
    // exactly, title included, and an unwritable path makes export_png return false.
    EXPECT_EQ(on_screen.width(), qRound(chart().plot().width() * ratio));
    EXPECT_GT(on_screen.height(), qRound(chart().plot().height() * ratio)) << "no room for the title line";
    ASSERT_TRUE(chart().export_png(png, QSize(1920, 1080)));
    EXPECT_EQ(QImage(png).size(), QSize(1920, 1080));
    EXPECT_FALSE(chart().export_png(QStringLiteral("/nonexistent-folder/chart.png")));

    const QString title = chart().picture_title();
    // The title carries today's date in ISO form and the board's description.
    EXPECT_THAT(title.toStdString(), testing::HasSubstr(QDate::currentDate().toString(Qt::ISODate).toStdString()));
    EXPECT_THAT(title.toStdString(), testing::HasSubstr("TMX7410 at 2Eh on printer port 378h"));
}

// What helps only on screen stays off the picture, and is back on screen afterwards.
TEST_F(ChartFiles, ThePictureLeavesOutTheReadoutItsLineAndTheEmptyChartsHint) {
    chart().repaint_now();
    ASSERT_TRUE(chart().empty_hint_shown());
    const QString empty_png = scratch("empty.png");
    ASSERT_TRUE(chart().export_png(empty_png));
    const QImage empty(empty_png);
    const QRect inner = chart().plot().axisRect()->rect();
    const int title = empty.height() - chart().plot().height();
    // The empty chart's picture is scanned inside the axis rect, 10 pixels in from each edge, with
    // every row shifted down by the title's height. Any pixel of gray 180 or darker would be the
    // hint drawn onto the picture.
    for (int y = inner.top() + 10; y < inner.bottom() - 10; ++y)  // clear of the ticks
        for (int x = inner.left() + 10; x < inner.right() - 10; ++x)
            ASSERT_GT(qGray(empty.pixel(x, y + title)), 180) << "something written at " << x << "," << y;  // the grid is lighter
    EXPECT_TRUE(chart().empty_hint_shown());

    feed(2);
    const QString without = scratch("without.png"), with = scratch("with.png");
    ASSERT_TRUE(chart().export_png(without));
    // The pointer rests over t = 1.0 s at mid height, which shows the cursor line and the readout.
    // Exporting now must neither draw them nor take them off the screen.
    move_pointer_over(chart().plot(), QPoint(int(chart().plot().xAxis->coordToPixel(1.0)), inner.center().y()));
    ASSERT_TRUE(chart().cursor_shown());
    const QString readout = chart().readout();
    ASSERT_TRUE(chart().export_png(with));
    // Below the title, which carries the time of the export to the second.
    const auto plot_part = [&](const QString& path) {
        const QImage image(path);
        return image.copy(0, title, image.width(), image.height() - title);
    };
    EXPECT_EQ(plot_part(with), plot_part(without)) << "the readout or its line is on the picture";
    EXPECT_TRUE(chart().cursor_shown());
    EXPECT_EQ(chart().readout(), readout);
}

TEST_F(ChartFiles, SaveDialogsOpenInTheLastFolderUsedWithADatedName) {
    feed(1);
    // The proposed name is "temperatures-", today's date, four digits and ".csv".
    const QRegularExpression dated(QStringLiteral("^temperatures-%1-\\d{4}\\.csv$")
                                       .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    const QString folder = scratch("exports");
    // The folder is cleared and remade, so a file found there can only come from this test's first
    // save.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    save_through_menu(QStringLiteral("Whole history as CSV..."), [&](QFileDialog& dialog) {
        const QString proposed = QFileInfo(dialog.selectedFiles().value(0)).fileName();
        EXPECT_TRUE(dated.match(proposed).hasMatch()) << proposed.toStdString();
        EXPECT_NE(QDir(dialog.directory()).absolutePath(), QDir::currentPath()) << "opened in the working folder";
        return folder + QStringLiteral("/first.csv");
    });
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/first.csv")));
    // After the CSV save, the PNG dialog and the stretch dialog both open in the folder last used,
    // and each is cancelled.
    save_through_menu(QStringLiteral("Chart as PNG..."), [&](QFileDialog& dialog) {
        EXPECT_EQ(QDir(dialog.directory()).absolutePath(), QDir(folder).absolutePath());
        EXPECT_THAT(QFileInfo(dialog.selectedFiles().value(0)).fileName().toStdString(), testing::EndsWith(".png"));
        return QString();
    });
    save_through_menu(QStringLiteral("Shown stretch as CSV..."), [&](QFileDialog& dialog) {
        EXPECT_EQ(QDir(dialog.directory()).absolutePath(), QDir(folder).absolutePath());
        return QString();
    });
    // A recording has its own folder.
    bool asked = false;
    // The record button asks through its own dialog, which opens somewhere else with a
    // "recording-" name. Rejecting it must leave the recorder off.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        asked = true;
        EXPECT_NE(QDir(dialog->directory()).absolutePath(), QDir(folder).absolutePath());
        EXPECT_THAT(QFileInfo(dialog->selectedFiles().value(0)).fileName().toStdString(),
                    testing::StartsWith("recording-"));
        dialog->reject();
    });
    chart().findChild<QToolButton*>(QStringLiteral("chart_record_button"))->click();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(chart().recorder().recording());
}

}  // namespace
}  // namespace evalapp::test
