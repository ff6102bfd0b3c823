// Windows and controls keep their form names as object names, so a script, an accessibility
// tool or a test finds each by the name the forms give it. The names are written out here as
// the forms list them; the windows are built as the program builds them.

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "main_form_fixture.h"
#include "mainwin/frm_about.h"
#include "mainwin/title_page.h"
#include "search/init_form.h"
#include "search/legacy/soft_ini_frm.h"
#include "ui/highlight_label.h"
#include "visual/interrupt_lamp.h"
#include "visual/visual_tab.h"

namespace evalapp::test {
namespace {

// The object names on a window, its own first. Windows it owns (the about box and the legacy
// wizard belong to the main window) are windows of their own and are left out.
QStringList names_on(QWidget& window) {
    QStringList names{window.objectName()};
    std::function<void(QObject&)> walk = [&](QObject& parent) {
        for (QObject* child : parent.children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && widget->isWindow()) continue;
            names << child->objectName();
            walk(*child);
        }
    };
    walk(window);
    return names;
}

struct FormNames {
    const char* form;
    std::vector<const char*> controls;
};

const FormNames kMainForm{
    "MainForm",
    {
        "Main_Form_Tab",
        // Title page
        "Image2", "Label4", "Label5", "Label6", "Command3",
        // Read/Write
        "read_writedisplaytext(1)", "read_writedisplaytext(2)", "read_writedisplaytext(3)",
        "read_writedisplaytext(4)", "read_writedisplaytext(5)", "read_writedisplaytext(6)",
        "read_writedisplaytext(7)", "read_writedisplaytext(8)", "read_writedisplaytext(9)",
        "read_writedisplaytext(10)", "read_writedisplaytext(11)", "read_writedisplaytext(12)",
        "read_writedisplaytext(13)", "read_writedisplaytext(14)", "read_writedisplaytext(15)",
        "read_writedisplaytext(16)", "read_writedisplaytext(17)", "read_writedisplaytext(18)",
        "read_writedisplaytext(19)", "read_writedisplaytext(20)", "read_writedisplaytext(21)",
        "read_writedisplaytext(22)",
        "current_reg_type_label", "current_reg_address_label", "Label7", "Label8",
        "bit7", "bit6", "bit5", "bit4", "bit3", "bit2", "bit1", "bit0",
        "bitname(0)", "bitname(1)", "bitname(2)", "bitname(3)", "bitname(4)", "bitname(5)", "bitname(6)", "bitname(7)",
        "SSRibbon5", "continuous_reading_label", "Text6", "Command4", "Text7", "Command5", "Timer3",
        // Visual Display
        "limits_gauge", "visualdisplaytext(0)", "visualdisplaytext(1)", "SSPanel11(0)", "SSPanel11(1)",
        "Strip2", "visual_timer", "analog_output_slider", "Command1",
    },
};

const FormNames kAbout{"frmAbout", {"lblTitle", "lblVersion", "lblDescription", "cmdOK", "Image1"}};

const FormNames kDeviceSearch{
    "InitForm",
    {"Image1", "CancelCMD", "BackCMD", "NextCMD", "FinishCMD",
     "WelcomePanel", "WelcomeLBL", "WelcomeInstructionsLBL",
     "SeclectComsMediumPanel", "PPCheck", "PPSearchDescLBL", "SMBusCheck", "SMBusSearchDescLBL",
     "SMBusBaseAddressTXT", "USBCheck", "USBSearchDescLBL", "SearchMediumInstLBL",
     "SearchingPanel", "SearchingLBL", "SearchingDetailsLBL", "SearchProgress",
     "SearchResultsPanel", "SearchResultsDescLBL", "SearchResultsLIST", "SearchResultsLBL", "SearchInsLBL"},
};

const FormNames kLegacyWizard{
    "soft_ini_frm",
    {"Image1", "wiz_panelstart", "wiz_panel0", "wiz_panel1", "Label2", "Option1", "Option2", "NT2000WarningLBL",
     "wiz_panel2", "Label6", "Label7", "Label3", "wiz_panel3", "Label4", "Label1", "Label5", "SMBus_Base_Addr_txt",
     "Command3", "Command2", "Command1"},
};

class FormNamesTest : public MainFormTest {
protected:
    mainwin::frmAbout& open_about() {
        QTest::mouseClick(&form().title_page().about_button(), Qt::LeftButton);
        mainwin::frmAbout* box = form().about_box();
        if (!box) throw std::logic_error("the About button showed no about box");
        if (!QTest::qWaitForWindowExposed(box)) ADD_FAILURE() << "about box not shown";
        return *box;
    }

    static void expect_names(QWidget& window, const FormNames& expected) {
        SCOPED_TRACE(expected.form);
        const QStringList names = names_on(window);
        EXPECT_EQ(window.objectName(), expected.form);
        for (const char* control : expected.controls)
            EXPECT_EQ(names.count(QLatin1String(control)), 1) << control << " on " << expected.form;
    }
};

TEST_F(FormNamesTest, EveryWindowAndControlCarriesItsFormName) {
    show_form();
    expect_names(form(), kMainForm);
    expect_names(open_about(), kAbout);

    search::InitForm wizard;  // as the program starts
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    expect_names(wizard, kDeviceSearch);

    form().show_legacy_wizard();
    auto* legacy = form().findChild<search::legacy::soft_ini_frm*>();
    ASSERT_TRUE(legacy);
    expect_names(*legacy, kLegacyWizard);
}

// Both arrays of the visual display go by channel: element 0 is the internal channel, 1 the
// external one, each lamp left of its label on the label's row.
TEST_F(FormNamesTest, ChannelLabelsAndLampsAreIndexedByChannel) {
    show_form();
    switch_to_tab(2);
    visual::VisualTab& tab = form().visual_tab();
    const struct {
        const char* label;
        const char* lamp;
        const char* text;
        int channel;
    } rows[] = {
        {"visualdisplaytext(0)", "SSPanel11(0)", "Internal", 0},
        {"visualdisplaytext(1)", "SSPanel11(1)", "External ", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        auto* label = form().findChild<QLabel*>(QLatin1String(row.label));
        auto* lamp = form().findChild<QWidget*>(QLatin1String(row.lamp));
        ASSERT_TRUE(label && lamp);
        EXPECT_EQ(label->text(), row.text);
        EXPECT_EQ(label, &tab.channel_label(row.channel));
        EXPECT_EQ(lamp, &tab.interrupt_lamp(row.channel));
        EXPECT_EQ(lamp->parentWidget(), label->parentWidget());
        EXPECT_LT(lamp->geometry().right(), label->geometry().left());
        const int lamp_middle = lamp->geometry().center().y();
        EXPECT_TRUE(lamp_middle >= label->geometry().top() && lamp_middle <= label->geometry().bottom());
    }
}

// The etched separator under the description: a grey line from (90, 2445) to (5040, 2445) and a
// white line two pixels wide from (105, 2460) to (5040, 2460), in twips at 15 to the pixel.
// Both must show: the grey row, then two white rows, with the box's own background around.
TEST_F(FormNamesTest, AboutSeparatorShowsItsGreyAndItsWhiteLine) {
    constexpr int kTwips = 15;
    constexpr int kGreyRow = 2445 / kTwips, kGreyFrom = 90 / kTwips;
    constexpr int kWhiteRow = 2460 / kTwips, kWhiteFrom = 105 / kTwips;
    constexpr int kLinesTo = 5040 / kTwips;
    const std::string grey = "#808080", white = "#ffffff";

    show_form();
    mainwin::frmAbout& box = open_about();
    const QImage image = box.grab().toImage();
    const std::string background = box.palette().color(QPalette::Window).name().toStdString();
    ASSERT_NE(background, grey);
    ASSERT_NE(background, white);
    const double ratio = image.devicePixelRatio();
    auto colour_at = [&](int x, int y) {  // the middle of a pixel in the box's own coordinates
        return image.pixelColor(QPoint(int((x + 0.5) * ratio), int((y + 0.5) * ratio))).name().toStdString();
    };

    const struct {
        const char* row_of;
        int row;
        int from;
        std::string colour;
    } rows[] = {
        {"the background above", kGreyRow - 1, kGreyFrom, background},
        {"the grey line", kGreyRow, kGreyFrom, grey},
        {"the white line's first row", kWhiteRow, kWhiteFrom, white},
        {"the white line's second row", kWhiteRow + 1, kWhiteFrom, white},
        {"the background below", kWhiteRow + 2, kWhiteFrom, background},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row_of);
        int wrong = 0;
        for (int x = row.from; x <= kLinesTo; ++x)
            if (colour_at(x, row.row) != row.colour) ++wrong;
        EXPECT_EQ(wrong, 0) << "pixels of row " << row.row << " not " << row.colour << ", at x " << row.from << ": "
                            << colour_at(row.from, row.row);
        EXPECT_EQ(colour_at(row.from - 1, row.row), background) << "left of the line";
        EXPECT_EQ(colour_at(kLinesTo + 1, row.row), background) << "right of the line";
    }
}

}  // namespace
}  // namespace evalapp::test
