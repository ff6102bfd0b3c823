#include "cli/arguments.h"

#include <algorithm>
#include <cctype>

#include "cli/failure.h"
#include "vela/kernel/settings.h"

namespace evalapp::cli {

namespace {

struct OptionRule {
    std::string_view name;
    bool takes_value;
};

constexpr OptionRule kOptions[] = {
    {"--help", false},        {"--port", true},     {"--inverted", false}, {"--normal", false},
    {"--smbus", false},       {"--parallel", false}, {"--base", true},     {"--address", true},
    {"--celsius", false},     {"--json", false},     {"--dry-run", false}, {"--interval", true},
    {"--count", true},        {"--csv", true},       {"--eeprom-address", true}, {"--version", false},
    {"--bus", true},          {"--i2c", false},
};

const OptionRule* find_option(std::string_view name) {
    const auto it = std::find_if(std::begin(kOptions), std::end(kOptions),
                                 [&](const OptionRule& o) { return o.name == name; });
    return it == std::end(kOptions) ? nullptr : it;
}

bool is_number(std::string_view word) { return word.size() > 1 && std::isdigit(static_cast<unsigned char>(word[1])); }

}  // namespace

std::optional<std::string> Arguments::value(std::string_view option) const {
    const auto it = options.find(option);
    if (it == options.end()) return std::nullopt;
    return it->second;
}

Arguments parse_arguments(const std::vector<std::string>& words) {
    Arguments arguments;
    bool plain_words = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string word = words[i];
        if (plain_words || !word.starts_with('-') || word == "-" || is_number(word)) {
            if (arguments.verb.empty() && !plain_words) arguments.verb = word;
            else arguments.words.push_back(word);
            continue;
        }
        if (word == "--") {
            plain_words = true;
            continue;
        }
        if (word == "-h") word = "--help";
        std::optional<std::string> inline_value;
        if (const auto equals = word.find('='); equals != std::string::npos) {
            inline_value = word.substr(equals + 1);
            word.resize(equals);
        }
        const OptionRule* option = find_option(word);
        if (!option) usage_error("unknown option " + vela::settings::quoted(word) + "; see tmx7410 --help");
        // Which of two values a script meant cannot be known: taking the last would hide a mistake.
        if (arguments.has(word)) usage_error("option " + word + " given twice; give it once");
        if (!option->takes_value) {
            if (inline_value) usage_error("option " + word + " takes no value");
            arguments.options[word] = "";
        } else if (inline_value) {
            arguments.options[word] = *inline_value;
        } else if (i + 1 < words.size()) {
            arguments.options[word] = words[++i];
        } else {
            usage_error("option " + word + " needs a value");
        }
    }
    return arguments;
}

void allow_only(const Arguments& arguments, const std::vector<std::string_view>& options) {
    for (const auto& [name, value] : arguments.options) {
        if (name == "--help" || std::find(options.begin(), options.end(), name) != options.end()) continue;
        usage_error("tmx7410 " + arguments.verb + " takes no option " + name + "; see tmx7410 " + arguments.verb +
                    " --help");
    }
}

}  // namespace evalapp::cli
