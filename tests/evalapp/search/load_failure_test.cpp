// The wizard when a component is missing from the registry: without OsInfo the load reports
// its error, naming it, and the window opens as far as the load got; without the library the
// search finds nothing and says why.

#include <sys/wait.h>

#include <QLabel>
#include <QSignalSpy>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "virtual_machine.h"
#include "wizard_test.h"

namespace evalapp::test {
namespace {

// Points VELA_COM_REGISTRY at a registry holding only `server` for the life of the object.
class RegistryWith {
public:
    explicit RegistryWith(const std::string& server) : previous_(std::getenv("VELA_COM_REGISTRY")) {
        const std::string path = vela::test::scratch_path("registry-with-" + server);
        std::filesystem::remove(path);
        setenv("VELA_COM_REGISTRY", path.c_str(), 1);
        const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
        const int status = std::system((folder + "/regsvr " + folder + "/" + server + " >/dev/null").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "registering " << server;
    }
    ~RegistryWith() { setenv("VELA_COM_REGISTRY", previous_.c_str(), 1); }

private:
    std::string previous_;
};

class LoadFailureTest : public WizardTest {};

// The message names the cause on its second line; the welcome page stays, and Next runs the
// load again until it succeeds.
TEST_F(LoadFailureTest, WithoutOsInfoTheLoadReportsAndCanBeRetried) {
    auto library_only = std::make_unique<RegistryWith>("libVelaComPort01.so");
    open_wizard();
    const auto boxes = message_boxes();
    ASSERT_EQ(boxes.size(), 1);
    const QStringList lines = boxes.front()->text().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "Error in Init Form Load");
    EXPECT_TRUE(lines[1].startsWith("Creating OsInfo: ")) << lines[1].toStdString();
    EXPECT_TRUE(boxes.front()->text().contains("not registered")) << boxes.front()->text().toStdString();
    EXPECT_EQ(boxes.front()->windowTitle(), "Error");
    EXPECT_EQ(boxes.front()->icon(), QMessageBox::Critical);
    boxes.front()->close();
    EXPECT_TRUE(wizard().isVisible());
    EXPECT_EQ(wizard().windowTitle(), "Vela Device Search");
    EXPECT_EQ(page_in_sight(), 1);
    EXPECT_EQ(buttons(), kWelcomeButtons);
    EXPECT_TRUE(text_of("WelcomeLBL").contains("not registered")) << text_of("WelcomeLBL").toStdString();
    EXPECT_EQ(text_of("WelcomeInstructionsLBL"), "Click 'Next' to try again.");

    click("NextCMD");  // still missing: reported again, the page stays
    ASSERT_EQ(message_boxes().size(), 1);
    message_boxes().front()->close();
    EXPECT_EQ(page_in_sight(), 1);

    library_only.reset();  // the full registry again
    click("NextCMD");
    for (QMessageBox* box : message_boxes()) ADD_FAILURE() << box->text().toStdString();
    EXPECT_EQ(page_in_sight(), 2);
    EXPECT_EQ(wizard().windowTitle(), "TMX7410 Search Wizard");
    EXPECT_EQ(text_of("SearchMediumInstLBL"), "Click 'Next' to search for the TMX7410.");
    EXPECT_TRUE(fatal_errors.isEmpty());
}

TEST_F(LoadFailureTest, AfterAFailedLoadCancelEndsTheProgram) {
    RegistryWith library_only("libVelaComPort01.so");
    open_wizard();
    QSignalSpy ended(&wizard(), &search::InitForm::program_ended);
    click("CancelCMD");
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(wizard().isVisible());
}

struct MissingLibraryCase {
    const char* os;
    bool load_fails;  // where the load reads the SMBus base address
};
void PrintTo(const MissingLibraryCase& c, std::ostream* out) { *out << "VELA_OS=" << c.os; }

class MissingLibraryTest : public WizardTest, public testing::WithParamInterface<MissingLibraryCase> {};

TEST_P(MissingLibraryTest, SearchFindsNothingAndSaysWhy) {
    RegistryWith os_info_only("libOsInfo.so");
    machine(sim::kDefaultTopology, GetParam().os);
    open_wizard();
    const auto boxes = message_boxes();
    ASSERT_EQ(boxes.size(), GetParam().load_fails ? 1 : 0);
    if (GetParam().load_fails) {
        EXPECT_TRUE(boxes.front()->text().startsWith("Error in Init Form Load\nCreating VelaCom.VelaComPort: "))
            << boxes.front()->text().toStdString();
        boxes.front()->close();
        EXPECT_EQ(text_of("SearchMediumInstLBL"), "");  // the steps after the failure never ran
    }
    click("NextCMD");
    ASSERT_EQ(page_in_sight(), 2);
    click("NextCMD");
    EXPECT_TRUE(fatal_errors.isEmpty());
    ASSERT_EQ(page_in_sight(), 4);
    EXPECT_EQ(buttons(), kNothingFoundButtons);
    const QString causes = text_of("SearchCausesLBL");
    EXPECT_TRUE(causes.contains("not registered")) << causes.toStdString();
    EXPECT_TRUE(control<QLabel>("SearchCausesLBL").isVisible());
}

INSTANTIATE_TEST_SUITE_P(Systems, MissingLibraryTest,
                         testing::Values(MissingLibraryCase{"98se", true}, MissingLibraryCase{"2000", false}));

}  // namespace
}  // namespace evalapp::test
