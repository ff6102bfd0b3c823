// One board in a file, as several processes see it: two worlds on one state file stand for two
// processes (each opens the file itself, so the lock is between them as between processes).
// Writes go over the wire or the host bus, as the tool and the program make them.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bus_master.h"
#include "sim/eeprom.h"
#include "sim/host_bus.h"
#include "sim/i2c_adapter.h"
#include "sim/tmx7410.h"
#include "sim/world.h"

namespace sim {
namespace {

using test::BusMaster;
using test::kNormalCodes;

constexpr std::string_view kBoard = "port 0x378 board chip eeprom; host 0xB00 chip; i2c 7 chip=0x4C";
constexpr uint8_t kPortChip = 0x5C;  // 8-bit
constexpr uint8_t kEeprom = 0xA0;
constexpr uint8_t kExternalHigh = 0x37;  // power-on 85 C
constexpr uint8_t kInternalHigh = 0x39;  // power-on 70 C
constexpr uint8_t kAnalogOutput = 0x19;
constexpr uint8_t kConfiguration = 0x40;
constexpr uint8_t kExternalTemp = 0x26;

std::string state_path(const char* name) {
    const std::string path = testing::TempDir() + "shared_board_" + std::to_string(getpid()) + "_" + name;
    std::filesystem::remove(path);
    return path;
}

// A world standing for one process, joined to the file, its problems collected.
struct Process {
    Process(const std::string& path, BoardStateFile::Start start = BoardStateFile::Start::join)
        : world(kBoard) {
        world.clock().set_manual(0.0);
        world.share_state(path, start, [this](const std::string& problem) { problems.push_back(problem); });
    }
    BusMaster wire() { return BusMaster(world.port(0), kNormalCodes); }
    uint8_t port_read(uint8_t reg) { return wire().port_read(kPortChip, reg); }
    void port_write(uint8_t reg, uint8_t value) { wire().port_write(kPortChip, reg, value); }
    World world;
    std::vector<std::string> problems;
};

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void put_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Every bus of the board, written in one process and read in the other, both ways.
TEST(SharedBoardTest, EachProcessSeesTheOthersWritesOnEveryBus) {
    const std::string path = state_path("buses");
    Process tool(path), program(path);
    struct Bus {
        const char* name;
        std::function<void(Process&, uint8_t)> write;
        std::function<uint8_t(Process&)> read;
    };
    const Bus buses[] = {
        {"parallel port", [](Process& p, uint8_t v) { p.port_write(kExternalHigh, v); },
         [](Process& p) { return p.port_read(kExternalHigh); }},
        {"host SMBus", [](Process& p, uint8_t v) { p.world.host_bus()->write_byte_data(0x2E, kExternalHigh, v); },
         [](Process& p) { return *p.world.host_bus()->read_byte_data(0x2E, kExternalHigh); }},
        {"i2c-7", [](Process& p, uint8_t v) { p.world.adapter_numbered(7)->write_byte_data(0x4C, kExternalHigh, v); },
         [](Process& p) { return *p.world.adapter_numbered(7)->read_byte_data(0x4C, kExternalHigh); }},
    };
    for (const Bus& bus : buses) {
        SCOPED_TRACE(bus.name);
        EXPECT_EQ(bus.read(program), 85);
        bus.write(tool, 90);
        EXPECT_EQ(bus.read(program), 90);
        bus.write(program, 0x46);
        EXPECT_EQ(bus.read(tool), 0x46);
    }
    // A process that joins later finds the board as the others left it.
    Process later(path);
    EXPECT_EQ(later.port_read(kExternalHigh), 0x46);
    EXPECT_EQ(*later.world.host_bus()->read_byte_data(0x2E, kExternalHigh), 0x46);
    EXPECT_TRUE(tool.problems.empty() && program.problems.empty() && later.problems.empty());
}

TEST(SharedBoardTest, EepromContentsAreShared) {
    const std::string path = state_path("eeprom");
    Process tool(path), program(path);
    const std::vector<uint8_t> data{0x12, 0x34, 0x56};
    tool.wire().eeprom_write(kEeprom, 0x0100, data);
    EXPECT_EQ(program.wire().eeprom_read(kEeprom, 0x0100, 3), data);
    EXPECT_EQ(program.wire().eeprom_read(kEeprom, 0x0000, 1), std::vector<uint8_t>{0xFF});
}

// The other process's write lands between two accesses of a transaction: the read that ends it
// already sees the new value.
TEST(SharedBoardTest, AWriteIsSeenByTheOthersNextAccess) {
    const std::string path = state_path("next_access");
    Process tool(path), program(path);
    BusMaster reader = program.wire();
    reader.start();
    reader.write_byte(kPortChip);
    reader.ack();
    reader.write_byte(kInternalHigh);
    reader.ack();
    reader.release();
    tool.port_write(kInternalHigh, 0x50);
    reader.start();
    reader.write_byte(kPortChip | 1);
    reader.ack();
    EXPECT_EQ(reader.read_byte(), 0x50);
    reader.nack();
    reader.stop();
}

// The model's state is the board's: the fan history one process made shows in the other's
// reading, and both read the same temperature at the same time.
TEST(SharedBoardTest, BothProcessesReadOneThermalModel) {
    const std::string path = state_path("thermal");
    Process tool(path), program(path);
    tool.port_write(kConfiguration, 0x81);  // monitoring on
    tool.port_write(kAnalogOutput, 0xFF);   // fan full
    for (Process* p : {&tool, &program}) p->world.clock().set_manual(20.0);
    tool.port_write(kAnalogOutput, 0x00);
    for (Process* p : {&tool, &program}) p->world.clock().set_manual(30.0);
    const uint8_t seen_by_program = program.port_read(kExternalTemp);
    EXPECT_EQ(tool.port_read(kExternalTemp), seen_by_program);
    // Twenty seconds of full fan took the external channel down from 55 C; ten without it
    // have not brought it back.
    EXPECT_LT(seen_by_program, 52);
    EXPECT_GT(seen_by_program, 40);
}

// Each process counts up in its own register, read then written back, as fast as it can: an
// update lost to the other's write of the chip's state would show in the counts.
TEST(SharedBoardTest, ConcurrentWritesLoseNoUpdate) {
    const std::string path = state_path("concurrent");
    Process first(path), second(path);
    constexpr int kCount = 4000;
    const auto count_up = [](Process& p, uint8_t reg) {
        ByteDataBus& bus = *p.world.host_bus();
        bus.write_byte_data(0x2E, reg, 0);
        for (int i = 0; i < kCount; ++i) bus.write_byte_data(0x2E, reg, uint8_t(*bus.read_byte_data(0x2E, reg) + 1));
    };
    std::thread other([&] { count_up(second, kInternalHigh); });
    count_up(first, kExternalHigh);
    other.join();
    Process reader(path);
    EXPECT_EQ(*reader.world.host_bus()->read_byte_data(0x2E, kExternalHigh), uint8_t(kCount));
    EXPECT_EQ(*reader.world.host_bus()->read_byte_data(0x2E, kInternalHigh), uint8_t(kCount));
}

TEST(SharedBoardTest, ResetPutsEveryProcessBackToPowerUp) {
    const std::string path = state_path("reset");
    Process program(path);
    program.port_write(kExternalHigh, 90);
    program.wire().eeprom_write(kEeprom, 0x0010, std::vector<uint8_t>{0x77});
    Process resetting(path, BoardStateFile::Start::reset);
    EXPECT_EQ(resetting.port_read(kExternalHigh), 85);
    EXPECT_EQ(program.port_read(kExternalHigh), 85);
    program.world.clock().set_manual(1.0);  // past the write cycle
    EXPECT_EQ(program.wire().eeprom_read(kEeprom, 0x0010), std::vector<uint8_t>{0xFF});
}

// Removing the file is a reset too: a process that had it open follows the new one.
TEST(SharedBoardTest, ARemovedFileIsFollowedByTheProcessesThatHadIt) {
    const std::string path = state_path("removed");
    Process program(path);
    program.port_write(kExternalHigh, 90);
    std::filesystem::remove(path);
    Process tool(path);
    EXPECT_EQ(tool.port_read(kExternalHigh), 85);
    tool.port_write(kExternalHigh, 70);
    EXPECT_EQ(program.port_read(kExternalHigh), 70);
}

// A file from an earlier boot: the chips lost their registers, the memory kept its bytes.
TEST(SharedBoardTest, AFileFromAnotherBootKeepsOnlyTheMemory) {
    const std::string path = state_path("boot");
    {
        Process before(path);
        before.port_write(kExternalHigh, 90);
        before.wire().eeprom_write(kEeprom, 0x0020, std::vector<uint8_t>{0x5A});
    }
    std::vector<uint8_t> bytes = file_bytes(path);
    std::memset(bytes.data() + 32, 'f', 32);  // the boot id
    put_file(path, bytes);
    Process after(path);
    EXPECT_EQ(after.port_read(kExternalHigh), 85);
    EXPECT_EQ(after.wire().eeprom_read(kEeprom, 0x0020), std::vector<uint8_t>{0x5A});
    EXPECT_TRUE(after.problems.empty());
}

// A damaged file is named and replaced by the joining process's board; the process goes on.
TEST(SharedBoardTest, ADamagedFileIsNamedAndRewritten) {
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* named;
    };
    const Case cases[] = {
        {"empty header", [](auto& b) { b.resize(10); }, "wrong size"},
        {"cut short", [](auto& b) { b.resize(b.size() - 1); }, "wrong size"},
        {"too long", [](auto& b) { b.resize(b.size() + 4096, 0xEE); }, "wrong size"},
        {"huge", [](auto& b) { b.resize(16 << 20, 0x00); }, "wrong size"},
        {"other magic", [](auto& b) { b[0] = 'X'; }, "not a board state file"},
        {"newer format", [](auto& b) { b[8] = 2; }, "not a board state file"},
        {"section count", [](auto& b) { b[12] = 9; }, "not a board state file"},
        {"other topology", [](auto& b) { b[16] ^= 0xFF; }, "another topology's"},
        {"section kind", [](auto& b) { b[64] = 2; }, "not a board state file"},
        {"section size", [](auto& b) { b[68] = 0xFF; }, "not a board state file"},
        {"company id", [](auto& b) { b[72 + 0x3E] = 0x00; }, "a state no device can be in"},
        {"revision", [](auto& b) { b[72 + 0x3F] = 0x21; }, "a state no device can be in"},
        {"unimplemented register", [](auto& b) { b[72 + 0xFF] = 0x01; }, "a state no device can be in"},
        {"model time not a number", [](auto& b) { std::memset(b.data() + 72 + 256, 0xFF, 8); },
         "a state no device can be in"},
        {"temperature out of this world", [](auto& b) { const double t = 1e9; std::memcpy(b.data() + 72 + 264, &t, 8); },
         "a state no device can be in"},
        {"pin flag", [](auto& b) { b[72 + 280] = 7; }, "a state no device can be in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = state_path("damaged");
        { Process(path).port_write(kExternalHigh, 90); }
        std::vector<uint8_t> bytes = file_bytes(path);
        const std::size_t whole = bytes.size();
        c.damage(bytes);
        put_file(path, bytes);
        Process joining(path);
        ASSERT_EQ(joining.problems.size(), 1u);
        EXPECT_NE(joining.problems[0].find(c.named), std::string::npos) << joining.problems[0];
        EXPECT_NE(joining.problems[0].find(path), std::string::npos);
        EXPECT_EQ(joining.port_read(kExternalHigh), 85);
        EXPECT_EQ(file_bytes(path).size(), whole);
        Process next(path);
        EXPECT_TRUE(next.problems.empty());
        EXPECT_EQ(next.port_read(kExternalHigh), 85);
    }
}

// Damage while processes run: the next access names it and puts its own board back.
TEST(SharedBoardTest, DamageWhileRunningIsRepairedFromTheProcesssBoard) {
    const std::string path = state_path("damaged_later");
    Process program(path);
    program.port_write(kExternalHigh, 90);
    std::vector<uint8_t> bytes = file_bytes(path);
    bytes[24] ^= 1;  // the generation moved, so the reader looks...
    bytes[0] = 'X';  // ...and finds no board there
    put_file(path, bytes);
    EXPECT_EQ(program.port_read(kExternalHigh), 90);
    ASSERT_EQ(program.problems.size(), 1u);
    EXPECT_NE(program.problems[0].find("not a board state file"), std::string::npos);
    EXPECT_EQ(Process(path).port_read(kExternalHigh), 90);
}

TEST(SharedBoardTest, APathThatIsNoFileOfTheUsersIsRefused) {
    const std::string folder = state_path("hostile");
    std::filesystem::create_directories(folder);
    const std::string fifo = folder + "/fifo", link = folder + "/link", dir = folder + "/dir";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(folder + "/elsewhere", link);
    std::filesystem::create_directories(dir);
    struct Case {
        std::string path;
        const char* named;
    };
    const Case cases[] = {
        {fifo, "is not a regular file"},
        {link, "is a symbolic link"},
        {dir, "Is a directory"},
        {folder + "/missing/state", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        World world(kBoard);
        try {
            world.share_state(c.path, BoardStateFile::Start::join);
            ADD_FAILURE() << "accepted";
        } catch (const StateFileRefused& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/elsewhere"));
}

TEST(SharedBoardTest, AnotherUsersFileIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
    const std::string path = state_path("foreign");
    { Process(path).port_write(kExternalHigh, 90); }
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    World world(kBoard);
    EXPECT_THROW(world.share_state(path, BoardStateFile::Start::join), StateFileRefused);
}

// A holder that never lets go (a stopped process) does not stop the others: after a while the
// access goes on with the process's own copy and says so; the change reaches the file once the
// lock is free again.
TEST(SharedBoardTest, ALockHeldTooLongIsNamedAndTheAccessGoesOn) {
    const std::string path = state_path("held");
    Process program(path);
    const int holder = open(path.c_str(), O_RDWR);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    program.world.host_bus()->write_byte_data(0x2E, kExternalHigh, 90);
    ASSERT_EQ(program.problems.size(), 1u);
    EXPECT_NE(program.problems[0].find("stayed locked"), std::string::npos);
    close(holder);
    EXPECT_EQ(*program.world.host_bus()->read_byte_data(0x2E, kExternalHigh), 90);
    EXPECT_EQ(*Process(path).world.host_bus()->read_byte_data(0x2E, kExternalHigh), 90);
}

}  // namespace
}  // namespace sim
