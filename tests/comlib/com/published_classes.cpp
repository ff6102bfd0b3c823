/*
 * Holds every class's ProgID, class identifier and interface identifiers as text, and provides
 * lookups by short class name. Lookups parse the text into GUIDs. An unknown name, a missing
 * interface index or unparsable text records a test failure and still returns a value, so the
 * running test goes on.
 */
#include "published_classes.h"

#include <gtest/gtest.h>

#include <string>

namespace vela::test {

// Within each entry the current interface identifier comes first, and an earlier one, where
// present, second. `published_iid(name, 1)` takes that earlier one.
const std::vector<PublishedClass> kPublishedClasses = {
    {"VelaCom.VelaComPort", "{3A5C10E2-7D21-4E8A-9B36-5F0C2A81D947}", {"{3A5C10E1-7D21-4E8A-9B36-5F0C2A81D947}"}},
    {"VelaCom.PrinterPort", "{3A5C10E0-7D21-4E8A-9B36-5F0C2A81D947}",
     {"{C4E2907C-1B7F-4C93-A2D5-7E4061B3F829}", "{3A5C10DF-7D21-4E8A-9B36-5F0C2A81D947}"}},
    {"VelaCom.SMBusProtocall", "{3A5C10DE-7D21-4E8A-9B36-5F0C2A81D947}",
     {"{C4E2907B-1B7F-4C93-A2D5-7E4061B3F829}", "{3A5C10DD-7D21-4E8A-9B36-5F0C2A81D947}"}},
    {"VelaCom.SMBus", "{3A5C10D2-7D21-4E8A-9B36-5F0C2A81D947}",
     {"{C4E2907D-1B7F-4C93-A2D5-7E4061B3F829}", "{3A5C10D1-7D21-4E8A-9B36-5F0C2A81D947}"}},
    {"VelaCom.EEPROM", "{3A5C10D6-7D21-4E8A-9B36-5F0C2A81D947}",
     {"{C4E2907A-1B7F-4C93-A2D5-7E4061B3F829}", "{3A5C10D5-7D21-4E8A-9B36-5F0C2A81D947}"}},
    {"VelaCom.USB", "{3A5C10D4-7D21-4E8A-9B36-5F0C2A81D947}", {"{3A5C10D3-7D21-4E8A-9B36-5F0C2A81D947}"}},
    {"VelaCom.DataPort", "{3A5C10D8-7D21-4E8A-9B36-5F0C2A81D947}", {"{3A5C10D7-7D21-4E8A-9B36-5F0C2A81D947}"}},
    {"VelaCom.StatusPort", "{3A5C10DA-7D21-4E8A-9B36-5F0C2A81D947}", {"{3A5C10D9-7D21-4E8A-9B36-5F0C2A81D947}"}},
    {"VelaCom.ControlPort", "{3A5C10DC-7D21-4E8A-9B36-5F0C2A81D947}", {"{3A5C10DB-7D21-4E8A-9B36-5F0C2A81D947}"}},
    {"VelaCom.I2CBus", "{8AEB4BC4-6E12-4927-A4CA-ECFDA50E1F0D}", {"{5AAF7BCC-0BA7-41E0-8548-09D797977378}"}},
};

// Text that does not parse fails the current test and gives the all-zero GUID.
GUID published(const char* text) {
    const auto parsed = com::parse_guid(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(GUID{});
}

// Names are matched after adding the "VelaCom." prefix. An unknown name fails the test and returns
// the first entry, so callers never get a dangling reference.
const PublishedClass& published_class(std::string_view name) {
    for (const PublishedClass& c : kPublishedClasses)
        if (std::string_view(c.progid) == "VelaCom." + std::string(name)) return c;
    ADD_FAILURE() << "no published class " << name;
    return kPublishedClasses.front();
}

CLSID published_clsid(std::string_view name) { return published(published_class(name).clsid); }

// Asking for an index past the class's list fails the test and returns the all-zero GUID.
IID published_iid(std::string_view name, std::size_t which) {
    const PublishedClass& c = published_class(name);
    if (which < c.iids.size()) return published(c.iids[which]);
    ADD_FAILURE() << name << " publishes no interface identifier number " << which;
    return GUID{};
}

}  // namespace vela::test
