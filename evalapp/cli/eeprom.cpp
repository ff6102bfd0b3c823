// tmx7410 eeprom: the evaluation board's EEPROM through the library's EEPROM driver.

#include "chip/connect.h"
#include "chip/link_error.h"
#include "cli/link_options.h"
#include "cli/numbers.h"
#include "cli/verbs.h"

namespace evalapp::cli {

namespace {

using chip::check;

// Addresses go to the driver as a high and a low byte: 0x1234 becomes 0x12 then 0x34, so 0xFFFF is
// the last address.
constexpr uint32_t kMemoryEnd = 0x10000;  // two address bytes
// Caps a read's COUNT; a write's count is the number of bytes given.
constexpr uint32_t kMaxReadCount = 4096;
// The address used when --eeprom-address is absent.
constexpr uint8_t kEepromAddress7 = 0x50;
// The driver does not poll for the end of a write cycle: it waits FrameDelay seconds after
// every operation instead. Serial EEPROMs take up to 5 ms; allow twice that.
constexpr float kWriteCycleSeconds = 0.010f;
constexpr std::size_t kBytesPerRow = 16;

vela::com::ComPtr<_EEPROM> eeprom_driver(chip::Library& library, const chip::Link& board, uint8_t address7) {
    vela::com::ComPtr<_EEPROM> eeprom;
    check(library.printer_port()->get_EEPROM(eeprom.put()), "EEPROM");
    // A new driver starts with inverted line codes, whatever the board is.
    check(eeprom->put_DataInverted(board.data_inverted.value_or(false) ? VARIANT_TRUE : VARIANT_FALSE), "DataInverted");
    // The driver takes the 8-bit form: 0x50 becomes 0xA0.
    check(eeprom->put_DeviceAddress(uint8_t(address7 << 1)), "DeviceAddress");
    return eeprom;
}

uint8_t read_byte(_EEPROM& eeprom, uint32_t address) {
    uint8_t value = 0;
    check(eeprom.ReadByte(uint8_t(address >> 8), uint8_t(address), &value), "ReadByte");
    return value;
}

void print_bytes(std::ostream& out, uint32_t start, const std::vector<uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Rows of 16 bytes, each led by its 4-digit address: start 0x0010 with 20 bytes gives a
        // row of 16 at 0x0010 and a row of 4 at 0x0020. substr(2) drops each byte's 0x.
        if (i % kBytesPerRow == 0) out << (i ? "\n" : "") << hex(start + uint32_t(i), 4) << ':';
        out << ' ' << hex(bytes[i]).substr(2);
    }
    out << '\n';
}

uint8_t eeprom_address(const Arguments& arguments) {
    const auto text = arguments.value("--eeprom-address");
    if (!text) return kEepromAddress7;
    const uint32_t address = hex_argument(*text, 0x7F, "--eeprom-address");
    // Addresses 0x00 to 0x07 and 0x78 to 0x7F are refused.
    if (address < 0x08 || address > 0x77) usage_error("--eeprom-address " + hex(address) + " is reserved; give 0x08 to 0x77 (50)");
    return uint8_t(address);
}

}  // namespace

Exit run_eeprom(const Arguments& arguments, Output& output) {
    std::vector<std::string_view> options = kLinkOptions;
    options.push_back("--eeprom-address");
    allow_only(arguments, options);
    const auto& words = arguments.words;
    // The first word must be read or write. A read takes ADDR and an optional COUNT (default 1); a
    // write takes ADDR and at least one byte.
    const bool writing = !words.empty() && words[0] == "write";
    if (words.empty() || (words[0] != "read" && !writing)) usage_error("read or write? see tmx7410 eeprom --help");
    if (words.size() < 2) usage_error("which memory address? see tmx7410 eeprom --help");
    if (!writing && words.size() > 3) usage_error("eeprom read takes ADDR and COUNT only");
    if (writing && words.size() < 3) usage_error("which bytes? tmx7410 eeprom write ADDR BYTE...");
    const uint32_t start = hex_argument(words[1], kMemoryEnd - 1, "memory address");
    std::vector<uint8_t> bytes;
    uint32_t count = 1;
    if (writing) {
        for (std::size_t i = 2; i < words.size(); ++i) bytes.push_back(uint8_t(value_argument(words[i], 0xFF, "byte")));
        count = uint32_t(bytes.size());
    } else if (words.size() == 3) {
        count = value_argument(words[2], kMaxReadCount, "count");
        if (count == 0) usage_error("count 0 reads nothing; give 1 to 4096");
    }
    // start is at most 0xFFFF, so the sum cannot overflow: start 0xFFF0 with count 32 is refused,
    // with room left for 16.
    if (start + count > kMemoryEnd) usage_error("the memory ends at 0xFFFF; " + hex(start, 4) + " leaves room for " +
                                                std::to_string(kMemoryEnd - start) + " bytes");
    const uint8_t address7 = eeprom_address(arguments);
    LinkChoice choice = link_choice(arguments);
    // Only an explicit printer port or a search can reach the board.
    if (choice.medium == LinkChoice::Medium::smbus) usage_error("the EEPROM is on the evaluation board: give --port, not --smbus");
    if (choice.medium == LinkChoice::Medium::adapter) usage_error("the EEPROM is on the evaluation board: give --port, not --bus");

    // A board found by the search is on a parallel port; the first find may not be.
    const std::unique_ptr<chip::Chip> chip = chip::connect(choice, kToolWording, choice.medium != LinkChoice::Medium::parallel_port);
    // A search may find the chip first on an adapter or on the host SMBus, where there is no
    // board.
    const chip::Link& board = chip->link();
    if (!board.on_printer_port())
        throw Failure(FailureKind::not_found, std::string("the first TMX7410 found is on ") +
                                                  (board.medium == chip::Medium::i2c_adapter ? "an I2C adapter" : "the host SMBus") +
                                                  ", not on a board; give --port");
    const auto eeprom = eeprom_driver(chip->library(), board, address7);
    if (writing) {
        // FrameDelay is raised only for the writes and returned to 0 afterwards, so the read-back
        // does not wait after each byte.
        check(eeprom->put_FrameDelay(kWriteCycleSeconds), "FrameDelay");
        for (uint32_t i = 0; i < count; ++i)
            check(eeprom->WriteByte(uint8_t((start + i) >> 8), uint8_t(start + i), bytes[i]), "WriteByte");
        check(eeprom->put_FrameDelay(0.0f), "FrameDelay");
    }
    std::vector<uint8_t> held;
    // Both verbs read the range back; for a write, this is what checks that the bytes landed.
    for (uint32_t i = 0; i < count; ++i) held.push_back(read_byte(*eeprom, start + i));
    print_bytes(output.out, start, held);
    // A write that reads back different bytes still prints what the EEPROM holds, then exits with
    // mismatch.
    if (writing && held != bytes) {
        output.err << "tmx7410 eeprom: the EEPROM holds other bytes than those written (write-protected, or no EEPROM at "
                   << hex(address7) << "?)\n";
        return Exit::mismatch;
    }
    return Exit::ok;
}

}  // namespace evalapp::cli
