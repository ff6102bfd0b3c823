#pragma once
// Every class of the library as its clients know it: the ProgID, the class identifier and the
// interface identifiers (current, then earlier) it publishes, written out as published. Tests
// take identifiers from here, never from the library's own header, so that a mistyped
// identifier there cannot agree with itself.

#include <string_view>
#include <type_traits>
#include <vector>

#include "vela/velacom.h"

namespace vela::test {

struct PublishedClass {
    const char* progid;
    const char* clsid;
    std::vector<const char*> iids;
};

extern const std::vector<PublishedClass> kPublishedClasses;

// A GUID in registry form; a failure of the running test when the text is none.
GUID published(const char* text);

// By class name ("PrinterPort"): its entry, its class identifier, its nth interface identifier.
const PublishedClass& published_class(std::string_view name);
CLSID published_clsid(std::string_view name);
IID published_iid(std::string_view name, std::size_t which = 0);

// The current identifier of a class's default interface, by the interface's type.
template <class I>
IID published_iid_of() {
    if constexpr (std::is_same_v<I, _VelaComPort>) return published_iid("VelaComPort");
    if constexpr (std::is_same_v<I, _PrinterPort>) return published_iid("PrinterPort");
    if constexpr (std::is_same_v<I, _SMBusProtocall>) return published_iid("SMBusProtocall");
    if constexpr (std::is_same_v<I, _SMBus>) return published_iid("SMBus");
    if constexpr (std::is_same_v<I, _EEPROM>) return published_iid("EEPROM");
    if constexpr (std::is_same_v<I, _USB>) return published_iid("USB");
    if constexpr (std::is_same_v<I, _DataPort>) return published_iid("DataPort");
    if constexpr (std::is_same_v<I, _StatusPort>) return published_iid("StatusPort");
    if constexpr (std::is_same_v<I, _ControlPort>) return published_iid("ControlPort");
    if constexpr (std::is_same_v<I, _I2CBus>) return published_iid("I2CBus");
}

}  // namespace vela::test
