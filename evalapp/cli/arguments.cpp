/*
 * Turns the words of the command line into a verb, plain words and a multimap of options. Parsing
 * runs in two passes. First, long_options spells every bundle of short options out as long ones.
 * Then parse_arguments walks the result and checks each option against kOptions for whether it
 * takes a value or may repeat. allow_only then checks a parsed result against the options that one
 * verb accepts.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <utility>
#include <cctype>

#include "cli/failure.h"
#include "vela/kernel/settings.h"

namespace evalapp::cli {

namespace {

struct OptionRule {
    std::string_view name;
    bool takes_value;
    // Only --chip sets repeats; any other option given twice is refused.
    bool repeats = false;
};

constexpr OptionRule kOptions[] = {
    {"--help", false},        {"--port", true},     {"--inverted", false}, {"--normal", false},
    {"--smbus", false},       {"--parallel", false}, {"--base", true},     {"--address", true},
    {"--celsius", false},     {"--json", false},     {"--dry-run", false}, {"--interval", true},
    {"--count", true},        {"--csv", true},       {"--eeprom-address", true}, {"--version", false},
    {"--bus", true},          {"--i2c", false},     {"--raw", false},      {"--all", false},
    {"--chip", true, true},
};

const OptionRule* find_option(std::string_view name) {
    const auto it = std::find_if(std::begin(kOptions), std::end(kOptions),
                                 [&](const OptionRule& o) { return o.name == name; });
    // Returns null for a name not in kOptions, and callers turn that into a usage error.
    return it == std::end(kOptions) ? nullptr : it;
}

// The short forms of the common options, as i2c-tools users type them: -p 378, -jc.
constexpr std::pair<char, std::string_view> kShortOptions[] = {
    {'h', "--help"}, {'p', "--port"},    {'s', "--smbus"},    {'b', "--bus"},      {'a', "--address"},
    {'j', "--json"}, {'c', "--celsius"}, {'i', "--interval"}, {'n', "--count"},
};

std::optional<std::string_view> long_form(char letter) {
    for (const auto& [short_name, long_name] : kShortOptions)
        if (short_name == letter) return long_name;
    return std::nullopt;
}

// "-jc" -> "--json", "--celsius"; "-p378" -> "--port=378"; "-p" stays for the value after it.
std::vector<std::string> expanded(const std::string& word) {
    std::vector<std::string> words;
    // Letters are taken one by one after the dash. A letter whose option takes a value swallows
    // the rest of the word: "-jp378" gives "--json" and "--port=378", and "-pj" gives "--port=j".
    for (std::size_t at = 1; at < word.size(); ++at) {
        const auto name = long_form(word[at]);
        if (!name) usage_error("unknown option " + vela::settings::quoted(std::string("-") + word[at]) + "; see tmx7410 --help");
        const OptionRule* option = find_option(*name);
        if (option->takes_value && at + 1 < word.size()) {
            words.push_back(std::string(*name) + "=" + word.substr(at + 1));
            break;
        }
        // A value option as the last letter, as in "-p", stays without a value, and
        // parse_arguments takes the next word as its value.
        words.emplace_back(*name);
    }
    return words;
}

// Only the second character is checked: "-5" and "-0x10" count as numbers, so they pass through as
// plain words.
bool is_number(std::string_view word) { return word.size() > 1 && std::isdigit(static_cast<unsigned char>(word[1])); }

// The words with short options spelled out; after "--" every word stays as it is.
std::vector<std::string> long_options(const std::vector<std::string>& given) {
    std::vector<std::string> words;
    bool plain_words = false;
    for (const std::string& word : given) {
        // The "--" itself is kept, so that parse_arguments sees it and stops treating later words
        // as options.
        plain_words = plain_words || word == "--";
        // A lone "-" and words starting with "--" are not short options.
        const bool short_options = !plain_words && word.size() > 1 && word[0] == '-' && word[1] != '-' && !is_number(word);
        if (!short_options) words.push_back(word);
        else for (std::string& long_word : expanded(word)) words.push_back(std::move(long_word));
    }
    return words;
}

}  // namespace

std::optional<std::string> Arguments::value(std::string_view option) const {
    const auto it = options.find(option);
    if (it == options.end()) return std::nullopt;
    return it->second;
}

// equal_range returns a repeated option's values in the order given, because the multimap inserts
// each equal key after the ones already there.
std::vector<std::string> Arguments::values(std::string_view option) const {
    std::vector<std::string> given;
    const auto [first, last] = options.equal_range(option);
    for (auto it = first; it != last; ++it) given.push_back(it->second);
    return given;
}

Arguments parse_arguments(const std::vector<std::string>& given) {
    const std::vector<std::string> words = long_options(given);
    Arguments arguments;
    bool plain_words = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string word = words[i];
        if (plain_words || !word.starts_with('-') || word == "-" || is_number(word)) {
            // Only the first plain word before "--" becomes the verb. After "--", every word goes
            // to words, even when no verb was given.
            if (arguments.verb.empty() && !plain_words) arguments.verb = word;
            else arguments.words.push_back(word);
            continue;
        }
        if (word == "--") {
            plain_words = true;
            continue;
        }
        std::optional<std::string> inline_value;
        // The split is at the first '=', so "--csv=a=b" gives the value "a=b".
        if (const auto equals = word.find('='); equals != std::string::npos) {
            inline_value = word.substr(equals + 1);
            word.resize(equals);
        }
        const OptionRule* option = find_option(word);
        if (!option) usage_error("unknown option " + vela::settings::quoted(word) + "; see tmx7410 --help");
        // Which of two values a script meant cannot be known: taking the last would hide a mistake.
        if (arguments.has(word) && !option->repeats) usage_error("option " + word + " given twice; give it once");
        // A flag is stored with an empty value so that has() finds it.
        if (!option->takes_value) {
            if (inline_value) usage_error("option " + word + " takes no value");
            arguments.options.emplace(word, "");
        } else if (inline_value) {
            arguments.options.emplace(word, *inline_value);
        } else if (i + 1 < words.size()) {
            // The next word is taken as it stands, even when it begins with a dash: "--csv --json"
            // gives the value "--json".
            arguments.options.emplace(word, words[++i]);
        } else {
            usage_error("option " + word + " needs a value");
        }
    }
    return arguments;
}

void allow_only(const Arguments& arguments, const std::vector<std::string_view>& options) {
    for (const auto& [name, value] : arguments.options) {
        // Every verb accepts --help. The multimap iterates in name order, so when --json and --csv
        // are both refused, --csv is the one reported.
        if (name == "--help" || std::find(options.begin(), options.end(), name) != options.end()) continue;
        usage_error("tmx7410 " + arguments.verb + " takes no option " + name + "; see tmx7410 " + arguments.verb +
                    " --help");
    }
}

}  // namespace evalapp::cli
