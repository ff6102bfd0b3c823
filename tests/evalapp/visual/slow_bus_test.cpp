// The visual timer against a slow bus: with the engine's delay set, every bit of a transfer
// lets the event loop run, and the display's ticks, read by the acquisition's worker, come
// between the program's own accesses. Whatever fires where, the board's lines carry one whole
// transaction after another.

#include <QCoreApplication>
#include <QTimer>

#include "chip/link_error.h"
#include "i2c_trace.h"
#include "vela/kernel/pump.h"
#include "virtual_machine.h"
#include "visual_fixture.h"

namespace evalapp::test {
namespace {

using Events = std::vector<std::string>;

// A byte-data read or write of the board's chip, as the sequence tables give them.
bool whole_transaction(const Events& t) {
    const auto byte_at = [&](std::size_t i) { return t.size() > i && t[i].starts_with("0x"); };
    const bool write = t.size() == 8 && t[0] == "start" && t[1] == "0x5C" && t[2] == "ack" && byte_at(3) &&
                       t[4] == "ack" && byte_at(5) && t[6] == "ack" && t[7] == "stop";
    const bool read = t.size() == 11 && t[0] == "start" && t[1] == "0x5C" && t[2] == "ack" && byte_at(3) &&
                      t[4] == "ack" && t[5] == "repeated start" && t[6] == "0x5D" && t[7] == "ack" && byte_at(8) &&
                      t[9] == "nack" && t[10] == "stop";
    return write || read;
}

class SlowBusTest : public VisualTabTest {
protected:
    void SetUp() override {
        VisualTabTest::SetUp();
        use_acquisition_threads();
        vela::kernel::set_message_pump([](void*) { QCoreApplication::processEvents(); }, nullptr);
        set_delay(true, 2.0f);  // two yields at every bit
    }
    void TearDown() override {
        set_delay(false, 0.0f);
        vela::kernel::set_message_pump(nullptr, nullptr);
        VisualTabTest::TearDown();
    }
    void set_delay(bool passes, float delay) {
        const auto engine = library().engine();
        chip::check(engine->put_RelativeDelayOn(passes ? VARIANT_TRUE : VARIANT_FALSE), "RelativeDelayOn");
        chip::check(engine->put_Delay(delay), "Delay");
    }
};

TEST_F(SlowBusTest, TicksInsideAnotherAccessNeverInterleaveOnTheWire) {
    enter_tab();
    click_with_pointer(tab().channel_label(visual::kInternal));  // the timer runs from here
    ASSERT_TRUE(tab().visual_timer().isActive());
    int ticks_inside = 0;
    QTimer watcher;  // counts the timer's chances while the write below is on the bus
    QObject::connect(&watcher, &QTimer::timeout, [&] { ticks_inside += chip_object().busy(); });
    watcher.start(0);

    const std::string path = vela::test::scratch_path("slow-bus.vcd");
    {
        const chip::BusLock bus = chip_object().lock_bus();  // the recording starts between transactions
        world().start_trace(path);
    }
    for (uint8_t limit : {0x50, 0x51, 0x52}) chip_object().write(0x39, limit);
    process_events_for(20);  // and some ticks on their own
    watcher.stop();
    tab().visual_timer().stop();  // the tick under way ends on the wire before the recording does
    world().stop_trace();

    ASSERT_GT(ticks_inside, 0) << "no event ran inside a transfer: the test shows nothing";
    const auto transfers = vela::test::split_transfers(vela::test::decode_i2c(vela::test::read_vcd_lines(path)));
    ASSERT_GT(transfers.size(), 3u);
    for (const Events& t : transfers) EXPECT_TRUE(whole_transaction(t)) << testing::PrintToString(t);
    EXPECT_EQ(board_chip().peek(0x39), 0x52);
    EXPECT_TRUE(fatal_errors.isEmpty()) << fatal_errors.join('\n').toStdString();
}

}  // namespace
}  // namespace evalapp::test
