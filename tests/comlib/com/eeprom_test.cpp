/*
 * Exercises the EEPROM driver, reached from the printer port object, against the simulated serial
 * EEPROM on the board. A manual clock means a write cycle ends only when the test advances it.
 * driver() builds the machine, selects port index 0, sets device address 0xA0 and then freezes the
 * clock. memory() reads and pokes the simulated cells directly, so results can be compared with
 * the contents without bus traffic. The tests cover byte and block round trips, the wire sequence
 * of a read, and BlockWrite's checks on its data before any port write. They also cover pointer
 * moves, a refused port claim, and the DataInverted flag shared with the engine.
 */
#include <gtest/gtest.h>

#include "i2c_trace.h"
#include "sim/board.h"
#include "sim/eeprom.h"
#include "surface_fixture.h"
#include "virtual_machine.h"

namespace {

using namespace vela::velacom;
using vela::com::ComPtr;
using vela::test::child;
using vela::test::LibrarySurface;

// The board's EEPROM through the printer port's driver, as a client reaches it.
class Eeprom : public LibrarySurface {
protected:
    // root_ keeps the root object so tests can also reach the engine from it. The clock is made
    // manual only after setup, so the setup calls ran on the default clock.
    ComPtr<_EEPROM> driver(std::string_view topology, std::string_view os = "98se") {
        machine(topology, os);
        root_ = root();
        auto port = child(*root_, &_VelaComPort::get_PrinterPort);
        port->put_PortAddressIndex(0);
        auto e = child(*port, &_PrinterPort::get_EEPROM);
        e->put_DeviceAddress(0xA0);
        world_->clock().set_manual(0.0);
        return e;
    }
    // This needs a topology whose board has an EEPROM; otherwise the pointer is null.
    sim::SerialEeprom& memory() { return *world_->port(0).board()->eeprom(); }
    // The memory's write cycle goes by, as a client waits out after every write.
    void write_cycle_passes() { world_->clock().advance(0.005); }

    // Builds a one-dimensional, zero-based byte SAFEARRAY; the caller frees it with VariantClear.
    static VARIANT bytes(std::initializer_list<uint8_t> values) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | VT_UI1;
        v.parray = SafeArrayCreateVector(VT_UI1, 0, uint32_t(values.size()));
        std::copy(values.begin(), values.end(), static_cast<uint8_t*>(v.parray->pvData));
        return v;
    }
    ComPtr<_VelaComPort> root_;
};

TEST_F(Eeprom, ByteRoundTripOnBothPolarities) {
    struct Case {
        const char* topology;
        bool set_not_inverted;  // a new driver starts with the inverted codes
    } cases[] = {{"port 0x378 board=inverted eeprom", false}, {"port 0x378 board eeprom", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topology);
        auto e = driver(c.topology);
        // The inverted board matches a new driver's defaults, while the plain board needs the flag
        // turned off first.
        if (c.set_not_inverted) e->put_DataInverted(VARIANT_FALSE);
        for (uint16_t address : {0x0000, 0x1234, 0x1FFF}) {
            // The value is truncated to a byte: 0x1234 × 7 + 3 = 0x7F6F, which stores 0x6F.
            const uint8_t value = uint8_t(address * 7 + 3);
            ASSERT_EQ(e->WriteByte(uint8_t(address >> 8), uint8_t(address), value), S_OK);
            EXPECT_EQ(memory().peek(address), value);
            // Without this the memory would still be in its write cycle when the read starts.
            write_cycle_passes();
            uint8_t read = 0;
            ASSERT_EQ(e->ReadByte(uint8_t(address >> 8), uint8_t(address), &read), S_OK);
            EXPECT_EQ(read, value);
        }
    }
}

TEST_F(Eeprom, ReadByteOnTheWire) {
    auto e = driver("port 0x378 board=inverted eeprom");
    memory().poke(0x0102, 0x5A);
    e->put_DeviceAddress(0xA1);  // the address phase still sends the write form
    const std::string path = vela::test::scratch_path("eeprom-read.vcd");
    world_->start_trace(path);
    uint8_t value = 0;
    ASSERT_EQ(e->ReadByte(0x01, 0x02, &value), S_OK);
    world_->stop_trace();
    EXPECT_EQ(value, 0x5A);
    // A dummy write sends the two address bytes and stops; a read then takes one byte and ends it
    // with a nack.
    EXPECT_EQ(vela::test::decode_i2c(vela::test::read_vcd_lines(path)),
              (std::vector<std::string>{"start", "0xA0", "ack", "0x01", "ack", "0x02", "ack", "stop", "start", "0xA1",
                                        "ack", "0x5A", "nack", "stop"}));
}

TEST_F(Eeprom, BlockWriteThenBlockRead) {
    auto e = driver("port 0x378 board=inverted eeprom");
    VARIANT data = bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    uint8_t count = 6;
    // Only 6 of the 10 bytes given are sent, so 0x46 stays erased.
    ASSERT_EQ(e->BlockWrite(0x00, 0x40, &count, &data), S_OK);
    for (uint16_t i = 0; i < 6; ++i) EXPECT_EQ(memory().peek(0x40 + i), i + 1);
    EXPECT_EQ(memory().peek(0x46), 0xFF);  // only ByteCount bytes were sent
    write_cycle_passes();
    VARIANT block;
    ASSERT_EQ(e->BlockRead(0x00, 0x40, &block), S_OK);
    ASSERT_EQ(block.vt, VT_ARRAY | VT_UI1);
    // BlockRead always returns 32 bytes, whatever was written.
    ASSERT_EQ(block.parray->rgsabound[0].cElements, 32u);
    const auto* read = static_cast<const uint8_t*>(block.parray->pvData);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(read[i], i + 1);
    EXPECT_EQ(read[6], 0xFF);
    VariantClear(&block);
    VariantClear(&data);
}

TEST_F(Eeprom, BlockWriteRefusesBadDataBeforeTheBus) {
    auto e = driver("port 0x378 board=inverted eeprom");
    VARIANT three = bytes({1, 2, 3});
    VARIANT not_bytes;
    VariantInit(&not_bytes);
    not_bytes.vt = VT_I4;
    not_bytes.lVal = 5;
    // A reference to a reference is followed no further; it points at itself here.
    VARIANT loop;
    loop.vt = VT_BYREF | VT_VARIANT;
    loop.pvarVal = &loop;
    VARIANT null_reference;
    null_reference.vt = VT_BYREF | VT_VARIANT;
    null_reference.pvarVal = nullptr;
    // Arrays whose header does not describe bytes in place.
    SAFEARRAY no_data{1, 0, 1, 0, nullptr, {{3, 0}}};
    SAFEARRAY no_dimension{0, 0, 1, 0, three.parray->pvData, {{3, 0}}};
    SAFEARRAY wide_elements{1, 0, 2, 0, three.parray->pvData, {{3, 0}}};
    const auto holding = [](SAFEARRAY* array) {
        VARIANT v;
        v.vt = VT_ARRAY | VT_UI1;
        v.parray = array;
        return v;
    };
    VARIANT v_no_data = holding(&no_data), v_no_dimension = holding(&no_dimension),
            v_wide = holding(&wide_elements);
    struct Case {
        const char* what;
        VARIANT* data;
        uint8_t count;
        HRESULT hr;
    } cases[] = {{"more bytes than given", &three, 4, CTL_E_SUBSCRIPTOUTOFRANGE},
                 {"not a byte array", &not_bytes, 1, CTL_E_TYPEMISMATCH},
                 {"a reference to itself", &loop, 1, CTL_E_TYPEMISMATCH},
                 {"a null reference", &null_reference, 1, CTL_E_TYPEMISMATCH},
                 {"an array without data", &v_no_data, 1, CTL_E_TYPEMISMATCH},
                 {"an array of no dimension", &v_no_dimension, 0, CTL_E_TYPEMISMATCH},
                 {"an array of two-byte elements", &v_wide, 1, CTL_E_TYPEMISMATCH}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts restart for each case, so a zero proves that this case was refused before the
        // bus.
        world_->port(0).reset_stats();
        EXPECT_EQ(e->BlockWrite(0, 0, &c.count, c.data), c.hr);
        EXPECT_EQ(world_->port(0).stats().data_writes, 0u);
    }
    VariantClear(&three);
}

// An array that claims far more elements than it holds: only ByteCount bytes are read from it.
TEST_F(Eeprom, BlockWriteTakesOnlyByteCountBytes) {
    auto e = driver("port 0x378 board=inverted eeprom");
    uint8_t two[2] = {0xC1, 0xC2};
    // It claims 0xFFFFFFFF elements but holds two; a count of 2 must keep every read inside them.
    SAFEARRAY boastful{1, 0, 1, 0, two, {{0xFFFFFFFF, 0}}};
    VARIANT data;
    data.vt = VT_ARRAY | VT_UI1;
    data.parray = &boastful;
    VARIANT by_reference;
    by_reference.vt = VT_BYREF | VT_VARIANT;
    by_reference.pvarVal = &data;  // followed once
    uint8_t count = 2;
    ASSERT_EQ(e->BlockWrite(0x00, 0x10, &count, &by_reference), S_OK);
    EXPECT_EQ(memory().peek(0x10), 0xC1);
    EXPECT_EQ(memory().peek(0x11), 0xC2);
}

TEST_F(Eeprom, SetAddressMovesTheMemorysPointer) {
    auto e = driver("port 0x378 board=inverted eeprom");
    ASSERT_EQ(e->SetAddress(0x03, 0x21), S_OK);
    EXPECT_EQ(memory().pointer(), 0x0321);
    VARIANT_BOOL erased = VARIANT_TRUE;
    EXPECT_EQ(e->PageErase(0x80, 0x00, 0x00, &erased), S_OK);
    EXPECT_EQ(erased, VARIANT_FALSE);  // nothing tells the driver the page was erased
}

TEST_F(Eeprom, RefusedClaimTouchesNothing) {
    // On nt4 a busy port refuses the claim. The calls still return S_OK, yet nothing reaches the
    // port.
    auto e = driver("port 0x378 board=inverted eeprom busy", "nt4");
    world_->port(0).reset_stats();
    // Starting at 9 shows the driver wrote 0 to the output.
    uint8_t value = 9;
    EXPECT_EQ(e->ReadByte(0, 0, &value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(e->WriteByte(0, 0, 1), S_OK);
    const sim::PortStats& s = world_->port(0).stats();
    EXPECT_EQ(s.data_writes + s.status_reads + s.other_accesses, 0u);
}

TEST_F(Eeprom, DataInvertedSharesTheFlagButNotTheCodes) {
    auto e = driver("port 0x378 board=inverted eeprom");
    auto engine = child(*child(*root_, &_VelaComPort::get_PrinterPort), &_PrinterPort::get_SMBusProtocall);
    struct Case {
        VARIANT_BOOL let;
        VARIANT_BOOL get;
        bool writes_land;  // the driver's own codes match the inverted board
    } cases[] = {{VARIANT_FALSE, VARIANT_FALSE, false}, {VARIANT_BOOL(1), VARIANT_TRUE, false},
                 {VARIANT_TRUE, VARIANT_TRUE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.let));
        e->put_DataInverted(c.let);
        // It starts at 3 so the get must overwrite it.
        VARIANT_BOOL flag = VARIANT_BOOL(3);
        engine->get_DataInverted(&flag);
        EXPECT_EQ(flag, c.get);
        // Clearing the cell stops 0x77 left by an earlier case from passing.
        memory().poke(0x10, 0x00);
        e->WriteByte(0x00, 0x10, 0x77);
        EXPECT_EQ(memory().peek(0x10) == 0x77, c.writes_land);
    }
}

}  // namespace
