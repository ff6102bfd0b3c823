/*
 * Checks how emulated system identities are looked up by name and how GetVersionExA reports them.
 * A caller's record is filled from the system that VELA_OS selects, unless a record substituted in
 * its place takes over. The substitution is process-wide, so the last test clears it with a null
 * record.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "vela/kernel/version.h"

namespace {

using vela::kernel::os_identity_named;

struct Expected {
    const char* name;
    uint32_t platform, major, minor, build;
};

// As those systems reported themselves; the 9x family keeps major.minor in the build's high word.
constexpr Expected kSystems[] = {
    {"95", 1, 4, 0, 0x040003B6},  {"95osr2", 1, 4, 0, 0x04000457}, {"98", 1, 4, 10, 0x040A07CE},
    {"98se", 1, 4, 10, 0x040A08AE}, {"me", 1, 4, 90, 0x045A0BB8},  {"nt4", 2, 4, 0, 1381},
    {"2000", 2, 5, 0, 2195},       {"xp", 2, 5, 1, 2600},
};

TEST(OsIdentity, EachNameReportsItsSystem) {
    for (const Expected& e : kSystems) {
        // Eight rows run inside one test, so the trace names the row that failed.
        SCOPED_TRACE(e.name);
        const auto& os = os_identity_named(e.name);
        EXPECT_EQ(os.platform, e.platform);
        EXPECT_EQ(os.major, e.major);
        EXPECT_EQ(os.minor, e.minor);
        EXPECT_EQ(os.build, e.build);
    }
}

TEST(OsIdentity, UnknownNameIsNamedInTheError) {
    try {
        os_identity_named("win11");
        FAIL() << "accepted an unknown system";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::strstr(e.what(), "'win11'"), nullptr) << e.what();
        // The message must also list an accepted name such as 98se, so that a caller can see what
        // would have worked.
        EXPECT_NE(std::strstr(e.what(), "98se"), nullptr) << e.what();
    }
}

TEST(GetVersionExA, AnswersWithTheSelectedSystem) {
    setenv("VELA_OS", "2000", 1);  // read once, at the first call of the process
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_NE(GetVersionExA(&info), 0);
    EXPECT_EQ(info.dwPlatformId, 2u);
    EXPECT_EQ(info.dwBuildNumber, 2195u);
    EXPECT_STREQ(info.szCSDVersion, "Service Pack 4");
}

TEST(GetVersionExA, RefusesARecordOfAnotherSize) {
    OSVERSIONINFOA info{};
    // A size the call does not accept: it returns 0, and the zeroed platform shows that nothing
    // was written.
    info.dwOSVersionInfoSize = 156;
    EXPECT_EQ(GetVersionExA(&info), 0);
    EXPECT_EQ(info.dwPlatformId, 0u);
    EXPECT_EQ(GetVersionExA(nullptr), 0);
}

TEST(GetVersionExA, SubstitutedRecordWinsUntilCleared) {
    OSVERSIONINFOA fake{};
    fake.dwOSVersionInfoSize = sizeof fake;
    fake.dwPlatformId = 3;
    fake.dwBuildNumber = 5;
    vela::kernel::substitute_version(&fake);
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExA(&info);
    EXPECT_EQ(info.dwPlatformId, 3u);
    // A null record removes the substitution, so the next call reports the selected system again.
    vela::kernel::substitute_version(nullptr);
    GetVersionExA(&info);
    EXPECT_NE(info.dwPlatformId, 3u);
}

}  // namespace
