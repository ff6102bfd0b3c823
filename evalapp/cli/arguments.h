#pragma once
// The command line: a verb, its words and options. Options may stand before or after the verb,
// as `--name VALUE` or `--name=VALUE`; a word such as "-5" is a number, not an option; after
// "--" every word is a plain word. An option given twice is a mistake, but for --chip, which
// names one more chip each time. The common options have short forms, which may be bundled:
// -h help, -p port, -s smbus, -b bus, -a address, -j json, -c celsius, -i interval, -n count
// ("-jc", "-p378", "-p 378").

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace evalapp::cli {

struct Arguments {
    std::string verb;  // empty: none given
    std::vector<std::string> words;
    // "--port" -> "0x378"; a flag -> ""; a repeatable option once for each time, in order.
    std::multimap<std::string, std::string, std::less<>> options;

    bool has(std::string_view option) const { return options.contains(option); }
    std::optional<std::string> value(std::string_view option) const;  // the first given
    std::vector<std::string> values(std::string_view option) const;   // every one given, in order
};

// Throws a usage Failure for an option nobody knows or one without its value.
Arguments parse_arguments(const std::vector<std::string>& words);  // without the program's name

// A usage Failure naming the first option given that `verb` does not take.
void allow_only(const Arguments& arguments, const std::vector<std::string_view>& options);

}  // namespace evalapp::cli
