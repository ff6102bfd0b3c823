/*
 * Holds the verb table and the help texts. verbs() builds a static vector once; each entry holds a
 * name, a one-line summary, the help, whether the link options' help follows, and the function
 * that runs the verb. tool.cpp lists the table in its order for the overview and looks verbs up in
 * it by name. kLinkOptions and kLinkHelp are shared by the verbs that talk to a chip; sensors and
 * watch, for example, copy kLinkOptions and append their own options before allow_only.
 */
#include "cli/verbs.h"

namespace evalapp::cli {

// Each verb that reaches a chip starts its allowed options from this list. An option left out here
// is therefore refused by all of those verbs, and one added here must also be read by their link
// handling.
const std::vector<std::string_view> kLinkOptions{"--port", "--inverted", "--normal", "--smbus",
                                                "--base", "--address",  "--bus",    "--chip"};

// run_words appends this after the help of each verb with takes_link set. The leading newline
// leaves a blank line after that help. The options it describes should stay in step with
// kLinkOptions above.
const std::string_view kLinkHelp =
    "\n"
    "which chip (without these, the first one tmx7410 detect finds; sensors: every one):\n"
    "  --port HEX, -p   the evaluation board on the parallel port at that base (378)\n"
    "  --inverted       the board's data lines are inverted (--normal: they are not, the default)\n"
    "  --smbus, -s      the chip on the host SMBus\n"
    "  --base HEX       the host SMBus controller's base address, when not the one the library finds\n"
    "  --bus BUS, -b    the chip on I2C adapter BUS: its number (7), /dev/i2c-7 or its name\n"
    "                   (\"CH341 I2C USB bus 003 device 005\"); tmx7410 buses lists them\n"
    "  --address HEX, -a  the chip's 7-bit address with --port, --smbus or --bus (2E); alone, the\n"
    "                   first chip found at that address\n"
    "  --chip NAME      the chip the search finds by that name, as tmx7410 sensors names it\n"
    "                   (tmx7410-i2c-7-2e, tmx7410-parallel-378-2e, tmx7410-smbus-b00-2e); * stands\n"
    "                   for any part (tmx7410-i2c-7-*). watch and sensors take it again for each\n"
    "                   chip more\n"
    "The environment can hold them: TMX7410_PORT, TMX7410_INVERTED=1, TMX7410_SMBUS=1,\n"
    "TMX7410_BASE, TMX7410_BUS, TMX7410_ADDRESS; options on the command line come first. VELA_DEVICES,\n"
    "VELA_VIRTUAL_BOARD and VELA_TRACE choose the machine as for the program\n"
    "(/usr/share/doc/tmx7410-eval/README.md).\n";

namespace {

// detect's table entry has takes_link false, so kLinkHelp never follows this text. Its --smbus and
// --base belong to the search here, not to the link options.
constexpr std::string_view kDetectHelp =
    "usage: tmx7410 detect [--parallel] [--smbus [--base HEX]] [--i2c] [--json]\n"
    "\n"
    "Searches the parallel ports (in both polarities), the host SMBus and every other I2C\n"
    "adapter (USB-I2C bridges and the like) for TMX7410s, as the program's wizard does, says on\n"
    "standard error where it searched, and prints one line per chip found:\n"
    "  MEDIUM PORT POLARITY ADDRESS REVISION\n"
    "  parallel 0x378 normal 0x2E 0x20\n"
    "  smbus 0xB00 - 0x2E 0x20\n"
    "  i2c 7 - 0x2E 0x20\n"
    "PORT is the parallel port's base, the host SMBus controller's, or the adapter's number (as\n"
    "--bus takes it); ADDRESS the 7-bit address. Every bus is probed at 0x2E, 0x2C, 0x2D and 0x2F,\n"
    "the addresses a board may strap the chip to, in that order.\n"
    "Exit code 1 when none is found, with what the search met on each medium.\n"
    "\n"
    "  --parallel       search the parallel ports (without --parallel, --smbus or --i2c: all)\n"
    "  --smbus          search the host SMBus\n"
    "  --base HEX       the host SMBus controller's base address (TMX7410_BASE)\n"
    "  --i2c            search the I2C adapters other than the host SMBus\n"
    "  --json, -j       a JSON list of the chips found: medium, port, polarity (null off the\n"
    "                   parallel port), address, revision, the chip's name as tmx7410 sensors\n"
    "                   gives it, and the adapter's name on an adapter\n";

// buses also has takes_link false, so this text is the whole of tmx7410 buses --help. It mentions
// --bus only to say which forms of an adapter that option takes.
constexpr std::string_view kBusesHelp =
    "usage: tmx7410 buses\n"
    "\n"
    "Lists the machine's I2C adapters as i2cdetect -l does, one per line, tab-separated:\n"
    "  i2c-0   chipset   SMBus I801 adapter at f040                 smbus\n"
    "  i2c-7   usb       CH341 I2C USB bus 003 device 005           i2c\n"
    "the device, its kind (chipset: the chipset's SMBus, which --smbus reaches; usb: a USB-I2C\n"
    "bridge; other), its name, and whether it carries I2C or only SMBus transfers (unknown:\n"
    "its /dev/i2c-N could not be opened). --bus takes the number, the device or the name.\n"
    "Exit code 1 when there is none.\n";

// get has takes_link set, so kLinkHelp follows this text. The --json form it promises is the one
// dump writes and load reads, so those three verbs must agree on it.
constexpr std::string_view kGetHelp =
    "usage: tmx7410 get [--celsius] [--json] [LINK OPTIONS] REG...\n"
    "\n"
    "Reads registers and prints each value on a line of its own, in hexadecimal (0x41).\n"
    "REG is an address in hexadecimal (3E, 0x3E) or a name of the register map, in any case,\n"
    "blanks and dots aside (company-id, \"Company ID\"); tmx7410 dump lists them all.\n"
    "\n"
    "  --celsius, -c    print temperature registers in whole degrees Celsius (-128 to 127)\n"
    "  --json, -j       the registers as tmx7410 dump --json gives them, which load takes back\n";

// This states the checks set makes before it writes anything and its exit codes 2 and 4. The exit
// code list in tool.cpp gives the same codes, so a change to either belongs in both.
constexpr std::string_view kSetHelp =
    "usage: tmx7410 set [--celsius | --raw] [LINK OPTIONS] REG VALUE [REG VALUE]...\n"
    "\n"
    "Writes registers in the order given, reads each back and prints what the chip holds, one\n"
    "line each. VALUE is decimal (80) or hexadecimal with 0x (0x50). Every register and value is\n"
    "checked before anything is written: a read-only register, an unknown one or a value out of\n"
    "range writes nothing (exit code 2). Exit code 4 when the chip holds another value than the\n"
    "one written (Interrupt Status excepted: writing a 1 clears its flags).\n"
    "\n"
    "A byte of 128 (0x80) or more for a temperature register reads as below zero degrees\n"
    "(200 is -56 C): it is refused unless --raw is given.\n"
    "\n"
    "  --celsius, -c    VALUEs in whole degrees Celsius (-128 to 127), temperature limits only\n"
    "  --raw            write such bytes as they are\n";

// The order and fields described here are what load expects back. A change to dump's JSON form
// needs this text and load's parser changed together.
constexpr std::string_view kDumpHelp =
    "usage: tmx7410 dump [--json] [LINK OPTIONS]\n"
    "\n"
    "Reads every register of the map, in the map's order, and prints address, name, access,\n"
    "value, the names of the bits set and, for temperature registers, degrees Celsius.\n"
    "\n"
    "  --json, -j       as JSON, the form tmx7410 load takes back; addresses and values are\n"
    "                   numbers\n";

// This text describes load's order of writes, its 1 MiB limit and exit code 5 on a stop.
// StopSignals is what a load's SIGINT or SIGTERM goes through, and kExitCodes in tool.cpp repeats
// code 5.
constexpr std::string_view kLoadHelp =
    "usage: tmx7410 load [--dry-run] [LINK OPTIONS] FILE\n"
    "\n"
    "Writes the writable registers of a dump (tmx7410 dump --json) back: trip points, limits,\n"
    "mask and fan drive first, Remote Function and Fan Speed Ramp next, Configuration (START)\n"
    "last, so monitoring starts on the new limits. Read-only registers and the Interrupt\n"
    "Status flags are not written. Each register is read back and reported. The whole file is\n"
    "checked before anything is written (exit code 2 when it is not a dump of this chip).\n"
    "FILE is a regular file of at most 1 MiB; - reads the dump from standard input. SIGINT or\n"
    "SIGTERM stops the load after the write under way (exit code 5), and standard error lists\n"
    "the registers written and those not; Configuration, written last, keeps its old value.\n"
    "\n"
    "  --dry-run        check the file and print what would be written, without the bus\n";

// The columns shown here are those chip::watch_header gives, with a chip column only under --all
// or --chip. FILE.json is what write_watch_sidecar writes after the chips have answered. --json
// and --csv are refused together before any chip is reached.
constexpr std::string_view kWatchHelp =
    "usage: tmx7410 watch [--interval MS] [--count N] [--csv FILE | --json]\n"
    "                     [--all | --chip NAME... | LINK OPTIONS]\n"
    "\n"
    "Reads both temperatures, the fan drive and the interrupt status every MS milliseconds\n"
    "(1000), or as fast as the bus allows when that is slower, and writes one CSV row per\n"
    "reading:\n"
    "  time,internal_c,external_c,fan_drive,interrupt_status,status\n"
    "  2024-05-01T12:00:00.125Z,25,27,0,0x00,ok\n"
    "  2024-05-01T12:00:01.125Z,,,,,no answer\n"
    "The time is UTC in ISO 8601, when the reading began. A reading the chip did not answer whole\n"
    "(a dropout, a cable pulled) keeps its row with the values empty and the status \"no answer\";\n"
    "the watch goes on and says on standard error when the chip stopped answering, why, and when\n"
    "it answers again. Rows go to standard output, or with --csv to FILE, and then standard\n"
    "output shows a line whenever a value changes, and FILE.json beside it lists the chips\n"
    "watched, the interval and the columns. It stops after N rows per chip (no --count: never)\n"
    "or on Ctrl-C (SIGINT) or SIGTERM, with the last row whole, and exits 0. FILE is emptied\n"
    "only once the chips have answered; a row that does not fit (a full disk) is cut back and\n"
    "ends the watch with exit code 3.\n"
    "\n"
    "With --all or --chip it watches several chips at once, each at the interval, chips on\n"
    "different buses in parallel, and each row names its chip in a second column, as tmx7410\n"
    "sensors names it:\n"
    "  time,chip,internal_c,external_c,fan_drive,interrupt_status,status\n"
    "  2024-05-01T12:00:00.125Z,tmx7410-i2c-7-2e,25,27,0,0x00,ok\n"
    "\n"
    "  --interval MS, -i  milliseconds between readings of a chip (1000; 0: as fast as it goes)\n"
    "  --count N, -n    stop after N rows of each chip\n"
    "  --all            every chip tmx7410 detect finds\n"
    "  --json, -j       the rows on standard output as JSON Lines, one object per reading, with\n"
    "                   the CSV's names and null for the values of no answer\n";

// eeprom has takes_link set, so kLinkHelp follows this text even though it speaks of the board
// rather than a TMX7410. Its --eeprom-address is not one of kLinkOptions.
constexpr std::string_view kEepromHelp =
    "usage: tmx7410 eeprom read ADDR [COUNT] [LINK OPTIONS] [--eeprom-address HEX]\n"
    "       tmx7410 eeprom write ADDR BYTE... [LINK OPTIONS] [--eeprom-address HEX]\n"
    "\n"
    "The serial EEPROM of the evaluation board on the parallel port, through the library's\n"
    "EEPROM driver. ADDR is the memory address in hexadecimal (0 to FFFF). read prints COUNT\n"
    "bytes (1; decimal, up to 4096) as rows of 16: \"0x0010: 12 34 ...\". write writes the BYTEs\n"
    "(decimal, or hexadecimal with 0x) from ADDR on, waiting out each write cycle, then reads\n"
    "them back and prints them as read does (exit code 4 when one differs).\n"
    "With --port the board needs no TMX7410; otherwise the board is the first the search finds.\n"
    "\n"
    "  --eeprom-address HEX   the EEPROM's 7-bit address (50)\n";

constexpr std::string_view kSensorsHelp =
    "usage: tmx7410 sensors [--json] [--all | --chip NAME... | LINK OPTIONS]\n"
    "\n"
    "Reads both temperatures, their low and high limits and Interrupt Status of every chip\n"
    "tmx7410 detect finds (or of the chips the options name) and prints them as lm-sensors\n"
    "prints its chips, a blank line between two:\n"
    "  tmx7410-parallel-378-2e\n"
    "  Adapter: printer port 0x378 (normal polarity), address 0x2E\n"
    "  internal:  +25\u00B0C  (low = -55\u00B0C, high = +70\u00B0C)\n"
    "  external:  +91\u00B0C  (low = -55\u00B0C, high = +85\u00B0C)  ALARM (HIGH)\n"
    "  alarms:    Ext.Temp Error\n"
    "The first line is the chip's name (driver, medium, port or adapter, address), which --chip\n"
    "takes. ALARM marks a channel whose error flag is set in Interrupt Status; alarms: names\n"
    "every flag set (none: none is). Temperatures are in whole degrees Celsius, with or without\n"
    "--celsius. A chip that does not answer is named on standard error and the others are\n"
    "printed (exit code 3).\n"
    "\n"
    "  --all            every chip found, also when TMX7410_* variables name one\n"
    "  --json, -j       as one JSON object keyed by the chips' names, as sensors -j gives it;\n"
    "                   each holds adapter, internal and external (celsius, low, high, alarm),\n"
    "                   alarms\n";

}  // namespace

// A function-local static, built on first call and kept for the program's life, so the references
// returned stay valid. C++11 makes its initialization happen once even with several threads. The
// order here is the order of the overview's list. Only detect and buses are marked as taking no
// link.
const std::vector<Verb>& verbs() {
    static const std::vector<Verb> all{
        {"detect", "find every TMX7410 on the parallel ports, the host SMBus and the I2C adapters", kDetectHelp, false,
         run_detect},
        {"buses", "list the I2C adapters (as i2cdetect -l) with their kind", kBusesHelp, false, run_buses},
        {"get", "read registers", kGetHelp, true, run_get},
        {"set", "write registers and read them back", kSetHelp, true, run_set},
        {"dump", "read every register of the map (--json for load)", kDumpHelp, true, run_dump},
        {"load", "write the writable registers of a dump back", kLoadHelp, true, run_load},
        {"watch", "log temperatures, fan drive and interrupt status of one chip or several as CSV", kWatchHelp, true,
         run_watch},
        {"eeprom", "read or write the evaluation board's EEPROM", kEepromHelp, true, run_eeprom},
        {"sensors", "every chip's temperatures, limits and alarms, as lm-sensors shows them", kSensorsHelp, true,
         run_sensors},
    };
    // Callers get a reference to the one table and never a copy.
    return all;
}

}  // namespace evalapp::cli
