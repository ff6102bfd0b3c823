#pragma once
// The library's one process-wide record of the selected parallel port and the bus settings
// that go with it, and the operations that claim, release and select that port. Every printer
// port, register object, engine and EEPROM driver reads and writes this same record.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "vela/kernel/version.h"

namespace vela::comlib {

struct PortState {
    uint8_t PortAddressIndex = 0;        // selected port among the detected ones, from 0
    uint8_t PortCount = 0;               // ports at the last count
    std::vector<int16_t> PortAddresses;  // base of port number index + 1; 0 where unknown
    int16_t PortAddress = 0;             // base of the selected port
    bool PortClaimed = false;            // a transaction holds the port
    bool ClaimNotNeeded = false;         // this OS build reaches ports without claiming
    uint8_t DeviceAddress = 0;
    uint8_t DataInvertedFlag = 0;        // low byte of the last DataInverted let
    uint8_t BitsToStayHigh = 0;          // ORed into every data-register write
    std::set<uint8_t> PortsBeyondIoSpace;  // port numbers whose base no 16-bit address holds
    OSVERSIONINFOA OsVersion{};
    std::string OsBuildText;
};

PortState& port_state();

bool ClaimPort();
void ReleasePort();
int16_t ClaimPortNumber(uint8_t port_number);
void SelectPortByAddress(int16_t address);
std::string OsBuildNumberText();

// The base address the service reports for port number `port` on the 16-bit surface, or
// nothing when it gives no record. A base beyond the 16-bit I/O space is an overflow naming
// the port.
std::optional<int16_t> reported_port_base(int port);

// What a printer port does when it is created: decide the claim need from the OS build,
// count the ports and read their base addresses. Selection and claim stay as they were.
void take_port_inventory();

// Whether the OS build text names a system that reaches ports without claiming
// (95, 95 OSR2, 98, 98 SE, ME). A text that is not a number is a type mismatch.
bool build_needs_no_claim(std::string_view build_text);

}  // namespace vela::comlib
