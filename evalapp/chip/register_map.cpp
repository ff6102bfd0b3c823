#include "chip/register_map.h"

namespace evalapp::chip {

namespace bit_names {
const BitNames generic{"Bit 0", "Bit 1", "Bit 2", "Bit 3", "Bit 4", "Bit 5", "Bit 6", "Bit 7"};
const BitNames revision{"Revision Bit 0", "Revision Bit 1", "Revision Bit 2", "Revision Bit 3",
                        "Version Bit 0",  "Version Bit 1",  "Version Bit 2",  "Version Bit 3"};
const BitNames configuration{"START",      "INT Enable", "Reserved",   "Therm Limit Lock",
                             "Soft RESET", "FAN OFF",    "GPI Invert", "Reserved"};
const BitNames interrupt{"Int.Temp.Error", "Flag1",          "Flag2",     "Int. THERM",
                         "GPI Input",      "Ext.Temp Error", "Ext. THERM", "Ext Diode Fault"};
const BitNames alert{"THERM Alert", "GPI Alert", "Undefined", "Undefined",
                     "Undefined",   "Undefined", "Undefined", "Undefined"};
const BitNames remote_function{"R_RST", "R_OFF", "Reserved", "Reserved", "Reserved", "Reserved", "Reserved", "Reserved"};
const BitNames fan_speed_ramp{"Ramp Enable", "Ramp Rate 0", "Ramp Rate 1", "Reserved",
                              "Reserved",    "Reserved",    "Reserved",    "Reserved"};
}  // namespace bit_names

namespace {
using enum Access;
using namespace bit_names;
constexpr std::string_view kTip = "Click to set as default";

const std::array<RegisterEntry, kRegisterCount> kMap{{
    {1, 0x3E, "Company ID", "Company ID", read_only, &generic, "Device ", true, "Click to set as default "},
    {2, 0x3F, "Revision", "Revision", read_only, &revision, "Device ", true, kTip},
    {3, 0x40, "Configuration", "Configuration", read_write, &configuration, "Configuration and Interrupt", true, kTip},
    {4, 0x41, "Interrupt Status", "Interrupt Status", read_write, &interrupt, "Configuration and Interrupt", true, kTip},
    {5, 0x43, "Interrupt Mask", "Interrupt Mask", read_write, &interrupt, "Configuration and Interrupt", true, kTip},
    {6, 0x4C, "Alert Status ", "Alert Status", read_only, &alert, "Configuration and Interrupt", true, kTip},
    {7, 0x13, "Local Temp. Trip", "Local temp. trip point", read_write, &generic, "Trip Points", true, kTip},
    {8, 0x14, "Remote Temp. Trip", "External temp. trip point", read_write, &generic, "Trip Points", true, kTip},
    {9, 0x17, "Default Local Temp. Trip", "Default local temp. trip point", read_only, &generic, "Trip Points", true, kTip},
    {10, 0x18, "Default Remote Temp. Trip", "Default external temp. trip point", read_only, &generic, "Trip Points", true, kTip},
    {11, 0x19, "Analog Output", "Analog Output", read_write, &generic, "Data In/Out", true, kTip},
    {12, 0x20, "External Temp. 2", "External Temp 2 measured ", read_only, &generic, "Data In/Out", false, kTip},
    {13, 0x26, "External Temp.", "External Temp Measured", read_only, &generic, "Data In/Out", true, kTip},
    {14, 0x27, "Internal Temp.", "Internal Temp. Measured", read_only, &generic, "Data In/Out", true, kTip},
    {15, 0x2B, "Ext. Temp. 2 High", "Ext. Temp. 2 high limit", read_write, &generic, "Limits", false, kTip},
    {16, 0x2C, "Ext. Temp. 2 Low", "Ext. Temp. 2 low limit", read_write, &generic, "Limits", false, kTip},
    {17, 0x37, "Ext. Temp. High", "Ext. Temp. high limit", read_write, &generic, "Limits", true, kTip},
    {18, 0x38, "Ext. Temp.  Low", "Ext. Temp. low limit", read_write, &generic, "Limits", true, kTip},
    {19, 0x39, "Int. Temp. High", "Internal Temp. high limit", read_write, &generic, "Limits", true, kTip},
    {20, 0x3A, "Int. Temp. Low", "Internal Temp. low limit", read_write, &generic, "Limits", true, kTip},
    {21, 0x4B, "Remote Function", "Remote Function", read_write, &remote_function, "Data In/Out", true, ""},
    {22, 0xC0, "Fan Speed Ramp Reg", "Fan Speed Ramp", read_write, &fan_speed_ramp, "Data In/Out", true, ""},
}};
}  // namespace

const std::array<RegisterEntry, kRegisterCount>& register_map() { return kMap; }

const RegisterEntry* entry_for_label(int label_index) {
    if (label_index < 1 || label_index > kRegisterCount) return nullptr;
    return &kMap[std::size_t(label_index - 1)];
}

bool holds_temperature(uint8_t address) {
    switch (address) {
    case 0x20: case 0x26: case 0x27:  // measured
    case 0x2B: case 0x2C: case 0x37: case 0x38: case 0x39: case 0x3A:  // high and low limits
        return true;
    default:
        return false;
    }
}

int decode_temperature(uint8_t byte) { return byte >= 128 ? int(byte) - 256 : int(byte); }

uint8_t encode_temperature(int celsius) { return uint8_t(celsius < 0 ? 256 + celsius : celsius); }

void to_write_address(uint8_t& address) {
    if (address >= 0x03 && address <= 0x08) address += 6;
}

void to_read_address(uint8_t& address) {
    if (address >= 0x09 && address <= 0x0E) address -= 6;
}

}  // namespace evalapp::chip
