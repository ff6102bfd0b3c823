// The bash completion script, run by bash itself: sourced, and its function called with the
// words of a command line and the cursor's word, as bash calls it on Tab.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "chip/register_map.h"
#include "chip/register_lookup.h"

namespace evalapp::test {
namespace {

// What Tab offers with the cursor in the last of `words`, one word per line.
std::string completions(const std::vector<std::string>& words) {
    std::string array;
    for (const std::string& word : words) array += " '" + word + "'";
    const std::string command = "bash --norc --noprofile -c \"source '" TMX7410_COMPLETION
                                "'; COMP_WORDS=(" + array + "); COMP_CWORD=" + std::to_string(words.size() - 1) +
                                "; _tmx7410; printf '%s\\n' \\\"\\${COMPREPLY[@]}\\\" | sort\" 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char chunk[4096];
    for (std::size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, got);
    pclose(pipe);
    return out;
}

struct CompletionCase {
    std::vector<std::string> words;
    std::string offered;
};
void PrintTo(const CompletionCase& c, std::ostream* out) { *out << testing::PrintToString(c.words); }

class CompletionTest : public testing::TestWithParam<CompletionCase> {};

TEST_P(CompletionTest, OffersWhatFitsThere) { EXPECT_EQ(completions(GetParam().words), GetParam().offered); }

INSTANTIATE_TEST_SUITE_P(
    Lines, CompletionTest,
    testing::Values(
        CompletionCase{{"tmx7410", ""}, "--help\n--version\nbuses\ndetect\ndump\neeprom\nget\nload\nsensors\nset\nwatch\n"},
        CompletionCase{{"tmx7410", "s"}, "sensors\nset\n"},
        CompletionCase{{"tmx7410", "get", "ext-temp-"}, "ext-temp-2-high\next-temp-2-low\next-temp-high\next-temp-low\n"},
        CompletionCase{{"tmx7410", "get", "--port", "378", "int-"}, "int-temp-high\nint-temp-low\n"},
        CompletionCase{{"tmx7410", "-p", "378", "set", "--celsius", "ext-temp-high", "90", "int-temp-h"}, "int-temp-high\n"},
        CompletionCase{{"tmx7410", "set", "ext-temp-high", "ext"}, "\n"},  // a value goes there
        CompletionCase{{"tmx7410", "watch", "--c"}, "--chip\n--count\n--csv\n"},
        CompletionCase{{"tmx7410", "set", "--r"}, "--raw\n"},
        CompletionCase{{"tmx7410", "sensors", "--"},
                       "--address\n--all\n--base\n--bus\n--celsius\n--chip\n--help\n--inverted\n--json\n--normal\n"
                       "--port\n--smbus\n"},
        CompletionCase{{"tmx7410", "watch", "--chip", "tmx7410-i2c-7-2e", "--a"}, "--address\n--all\n"},
        CompletionCase{{"tmx7410", "eeprom", ""}, "read\nwrite\n"},
        CompletionCase{{"tmx7410", "watch", "--interval", ""}, "\n"},
        CompletionCase{{"tmx7410", "sensors", "--chip", ""}, "\n"}));

// Every register of the map, by the name the tool gives it, and nothing else.
TEST(CompletionRegisters, AreTheMapsNames) {
    std::string names;
    std::vector<std::string> keys;
    for (const chip::RegisterEntry& entry : chip::register_map()) keys.push_back(chip::key_of(entry));
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) names += key + "\n";
    EXPECT_EQ(completions({"tmx7410", "get", ""}), names);
    EXPECT_EQ(keys.size(), 22u);
}

}  // namespace
}  // namespace evalapp::test
