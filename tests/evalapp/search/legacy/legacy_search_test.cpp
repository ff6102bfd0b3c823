// The legacy wizard's search as the user runs it: the printer-port addresses in both
// polarities, the SMBus with its question, the edited base address and a second search.

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <ostream>

#include "legacy_wizard_fixture.h"
#include "chip/chip.h"
#include "chip/link_error.h"
#include "chip/register_map.h"
#include "search/legacy/legacy_texts.h"

namespace evalapp::test {
namespace {

using search::legacy::kBaseAddressFieldName;
using search::legacy::kNoticeTitle;


// One printer-port search: the machine, whether and where the chip answered, the engine's polarity
// afterwards and the traffic on each port.
struct PrinterPortCase {
    const char* why;
    const char* topology;
    bool found;
    int32_t port_address;  // where the chip answered, when found
    bool inverted_after;
    // Ports the topology lacks have no entry. The counts fit four addresses (378h, 278h, 2BCh,
    // 3BCh) tried inverted and then normal, where an absent port costs a try but no read. In the
    // first case that gives 378h, 278h, 2BCh and 3BCh inverted, then 378h and 278h normal, which
    // is six tries and reads of {2, 2, 1}.
    std::vector<int> reads;  // PortReads per port of the topology
};
void PrintTo(const PrinterPortCase& c, std::ostream* os) { *os << c.why; }

const PrinterPortCase kPrinterPortCases[] = {
    {"a normal board at 0x278 answers the sixth try", "port 0x378; port 0x278 board chip; port 0x3BC", true, 0x278,
     false, {2, 2, 1}},
    {"an inverted board at 0x3BC answers the fourth try", "port 0x378; port 0x3BC board=inverted chip", true, 0x3BC,
     true, {1, 1}},
    {"nothing anywhere: two tries at each of the four addresses", "port 0x378; port 0x278; port 0x2BC; port 0x3BC",
     false, 0, true, {2, 2, 2, 2}},
    {"a board without a chip is not a find", "port 0x378 board=inverted eeprom; port 0x278 board", false, 0, true,
     {2, 2}},
    {"an address without a port reads nothing, so the chip is found only at its own port", "port 0x278 board chip",
     true, 0x278, false, {2}},
    {"no parallel port at all", "host 0xB00 chip", false, 0, true, {}},
};

class LegacyPrinterPortSearch : public LegacyWizardTest, public testing::WithParamInterface<PrinterPortCase> {};

TEST_P(LegacyPrinterPortSearch, TriesTheAddressesInOrderUntilTheChipAnswers) {
    const PrinterPortCase& c = GetParam();
    machine(c.topology);
    open_wizard();
    search_on("Option1");

    // After the search the wizard is on its last page, step 3, with Finish on the right-hand
    // button.
    EXPECT_EQ(page_in_sight(), "wiz_panel3");
    EXPECT_EQ(control<QPushButton>("Command2").text(), "Finish");
    EXPECT_EQ(wizard().legacy_step(), 3);
    EXPECT_EQ(port_reads(), c.reads);
    EXPECT_EQ(data_inverted(), c.inverted_after);
    EXPECT_EQ(wizard().search().legacy_found(), c.found ? 1 : 0);
    // The medium stays the printer port even when nothing was found.
    EXPECT_EQ(wizard().search().link().medium, chip::Medium::printer_port);
    if (c.found) {
        EXPECT_EQ(wizard().search().link().port_address, c.port_address);
        EXPECT_EQ(wizard().search().link().device_address, 0x5C);
        EXPECT_EQ(text_of("Label4"), "The TMX7410 was found at: Hex 5C");
        EXPECT_EQ(text_of("Label1"), "Device Address: 5C");
        EXPECT_EQ(searched_chip().read(chip::reg::kCompanyId), chip::reg::kCompanyIdValue);
    } else {
        EXPECT_EQ(text_of("Label4"), "The TMX7410 was not found on the Printer Port");
        EXPECT_EQ(text_of("Label1"), "");
    }
    // The printer-port search asks nothing.
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(fatal_errors.isEmpty()) << fatal_errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Topologies, LegacyPrinterPortSearch, testing::ValuesIn(kPrinterPortCases));

// Compared whole against every SMBus question, with \r as the line break, so any change to the
// wording fails each SMBus case.
QString use_device_question() {
    return QStringLiteral(
        "An TMX7410 was found at address: Hex 2E\rWould you like to use this device?\r\rSelect Yes to use this device,\r");
}

struct SmbusQuestionCase {
    const char* why;
    std::vector<QMessageBox::StandardButton> answers;
    // answer() adds the prompt before when_asked runs, so the count is at least 1 there and 0
    // never triggers.
    int chip_leaves_at_question;  // 0: stays
    bool found;
};
void PrintTo(const SmbusQuestionCase& c, std::ostream* os) { *os << c.why; }

// In the third case the chip goes quiet at the second question, so the No given to it ends the
// search without a find after two boxes.
const SmbusQuestionCase kSmbusQuestionCases[] = {
    {"Yes at once", {QMessageBox::Yes}, 0, true},
    {"No asks again while the chip answers", {QMessageBox::No, QMessageBox::No, QMessageBox::Yes}, 0, true},
    {"No after the chip went quiet ends the search", {QMessageBox::No, QMessageBox::No}, 2, false},
};

class LegacySmbusSearch : public LegacyWizardTest, public testing::WithParamInterface<SmbusQuestionCase> {};

TEST_P(LegacySmbusSearch, AsksUntilYesOrTheChipStopsAnswering) {
    const SmbusQuestionCase& c = GetParam();
    answers.assign(c.answers.begin(), c.answers.end());
    std::vector<Qt::CursorShape> pointer_while_asked;
    // Records the override cursor at each question; ArrowCursor stands for none set.
    when_asked = [&] {
        const QCursor* pointer = QGuiApplication::overrideCursor();
        pointer_while_asked.push_back(pointer ? pointer->shape() : Qt::ArrowCursor);
        // Zeroing the company ID means the chip no longer identifies itself.
        if (int(prompts.size()) == c.chip_leaves_at_question) host_chip().poke(chip::reg::kCompanyId, 0x00);
    };
    open_wizard();
    search_on("Option2");

    // The hourglass shows for the whole search and goes with it.
    EXPECT_EQ(pointer_while_asked, std::vector<Qt::CursorShape>(c.answers.size(), Qt::WaitCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    ASSERT_EQ(prompts.size(), c.answers.size());
    for (const auto& asked : prompts) {
        EXPECT_EQ(asked.title, "TMX7410 Evaluation Software Notice");
        EXPECT_EQ(asked.text, use_device_question());
        EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    }
    EXPECT_EQ(wizard().search().legacy_found(), c.found ? 1 : 0);
    EXPECT_EQ(wizard().search().link().medium, chip::Medium::host_smbus);
    // The SMBus device address is 2Eh whether or not the chip was kept.
    EXPECT_EQ(wizard().search().link().device_address, 0x2E);
    EXPECT_EQ(text_of("Label4"), c.found ? "The TMX7410 was found at: Hex 2E" : "The TMX7410 was not found on the SMBus");
    if (c.found) {
        EXPECT_EQ(searched_chip().read(chip::reg::kCompanyId), chip::reg::kCompanyIdValue);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, LegacySmbusSearch, testing::ValuesIn(kSmbusQuestionCases));

struct BaseAddressCase {
    const char* entered;
    bool accepted;
    int32_t base_after;  // the host adapter's
    bool found;
};
void PrintTo(const BaseAddressCase& c, std::ostream* os) { *os << '"' << c.entered << '"'; }

// Up to four hex digits in either case are accepted, with a leading zero allowed. Five digits, a
// sign or non-hex letters are refused, and the adapter keeps B00h.
const BaseAddressCase kBaseAddressCases[] = {
    {"B00", true, 0xB00, true},  {"b00", true, 0xB00, true},   {"0B00", true, 0xB00, true},
    {"C00", true, 0xC00, false}, {"", false, 0xB00, false},    {"xyz", false, 0xB00, false},
    {"12345", false, 0xB00, false}, {"-B00", false, 0xB00, false},
};

class LegacyBaseAddress : public LegacyWizardTest, public testing::WithParamInterface<BaseAddressCase> {};

TEST_P(LegacyBaseAddress, TakesEffectBeforeTheSmbusTryOrStopsTheSearch) {
    const BaseAddressCase& c = GetParam();
    open_wizard();
    EXPECT_EQ(control<QLineEdit>("SMBus_Base_Addr_txt").text(), "B00");
    // Next to the medium page, SMBus, then Next to step 2, where the base address is typed before
    // the Next that searches.
    click("Command2");
    choose("Option2");
    click("Command2");
    enter_base_address(QString::fromLatin1(c.entered));
    // Yes is ready for the question asked when B00h finds the host chip.
    answers = {QMessageBox::Yes};
    click("Command2");

    int32_t adapter_base = 0;
    // Read from the host adapter itself, so the value must have reached the library and not only
    // the wizard.
    chip::check(library().host_adapter()->get_SMBusBaseAddress(&adapter_base), "SMBusBaseAddress");
    EXPECT_EQ(adapter_base, c.base_after);
    EXPECT_EQ(wizard().search().legacy_found(), c.found ? 1 : 0);
    if (c.accepted) {
        EXPECT_EQ(wizard().legacy_step(), 3);
        EXPECT_EQ(wizard().search().smbus_base_address(), c.base_after);
        EXPECT_EQ(page_in_sight(), "wiz_panel3");
        return;
    }
    // A refusal shows one warning that names the field and repeats the entry, and it leaves the
    // wizard on step 2.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(prompts[0].text.contains(kBaseAddressFieldName)) << prompts[0].text.toStdString();
    EXPECT_TRUE(prompts[0].text.contains(QString::fromLatin1(c.entered)));
    EXPECT_EQ(wizard().search().legacy_found(), 0) << "nothing was searched";
    EXPECT_EQ(wizard().legacy_step(), 2);
    EXPECT_EQ(page_in_sight(), "wiz_panel2");
    EXPECT_EQ(control<QPushButton>("Command2").text(), "Next >");
}

INSTANTIATE_TEST_SUITE_P(Entries, LegacyBaseAddress, testing::ValuesIn(kBaseAddressCases));

// The wizard stays on step 2 after a refusal, so the box can be corrected and Next pressed again.
TEST_F(LegacyWizardTest, RefusedBaseAddressCanBeCorrectedAndSearchedAgain) {
    open_wizard();
    click("Command2");
    choose("Option2");
    click("Command2");
    enter_base_address("G00");
    click("Command2");
    ASSERT_EQ(wizard().legacy_step(), 2);
    enter_base_address("B00");
    answers = {QMessageBox::Yes};
    click("Command2");
    EXPECT_EQ(wizard().search().legacy_found(), 1);
    EXPECT_EQ(text_of("Label4"), "The TMX7410 was found at: Hex 2E");
}

// The box is typed into on the start page, and a printer-port search neither checks it nor uses
// it.
TEST_F(LegacyWizardTest, BaseAddressBoxDoesNotHoldUpThePrinterPortSearch) {
    open_wizard();
    enter_base_address("xyz");
    search_on("Option1");
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(wizard().search().legacy_found(), 1);
    EXPECT_EQ(wizard().search().smbus_base_address(), 0xB00);
}

struct SecondSearchCase {
    const char* why;
    const char* machine_after_back;
    bool found;
    bool inverted_after;
};
void PrintTo(const SecondSearchCase& c, std::ostream* os) { *os << c.why; }

const SecondSearchCase kSecondSearchCases[] = {
    {"the board removed", "port 0x378; port 0x278; host 0xB00 chip", false, true},
    {"an inverted board put in its place", "port 0x378 board=inverted chip; port 0x278; host 0xB00 chip", true, true},
    {"the same board", "port 0x378 board chip; port 0x278; host 0xB00 chip", true, false},
};

class LegacySecondSearch : public LegacyWizardTest, public testing::WithParamInterface<SecondSearchCase> {};

// Command3 is Back. The machine is swapped after Back, so the second Next must search the new
// hardware instead of reusing the first find.
TEST_P(LegacySecondSearch, SearchesAfreshAfterBack) {
    const SecondSearchCase& c = GetParam();
    open_wizard();
    search_on("Option1");
    ASSERT_EQ(wizard().search().legacy_found(), 1);
    ASSERT_FALSE(data_inverted());

    click("Command3");
    // Only the first sentence of the start text is compared.
    EXPECT_EQ(text_of("Label3").left(46), "Press Next to begin searching for the TMX7410.");
    swap_machine(c.machine_after_back);
    click("Command2");

    EXPECT_EQ(wizard().search().legacy_found(), c.found ? 1 : 0);
    EXPECT_EQ(data_inverted(), c.inverted_after);
    EXPECT_EQ(text_of("Label4"), c.found ? "The TMX7410 was found at: Hex 5C"
                                         : "The TMX7410 was not found on the Printer Port");
}

INSTANTIATE_TEST_SUITE_P(Machines, LegacySecondSearch, testing::ValuesIn(kSecondSearchCases));

}  // namespace
}  // namespace evalapp::test
