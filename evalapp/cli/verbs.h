#pragma once
// The verbs of tmx7410. Each checks all its arguments before it touches the library, so a
// mistake in them never reaches the bus, then sets the link up and does its work.

#include <ostream>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/failure.h"

namespace evalapp::cli {

struct Output {
    std::ostream& out;  // results, for scripts
    std::ostream& err;  // notes and errors
};

struct Verb {
    std::string_view name;
    std::string_view summary;
    std::string_view help;
    bool takes_link;  // the help goes on with kLinkHelp
    Exit (*run)(const Arguments& arguments, Output& output);
};

const std::vector<Verb>& verbs();

// The options every verb that talks to the chip takes, and their help.
extern const std::vector<std::string_view> kLinkOptions;
extern const std::string_view kLinkHelp;

Exit run_detect(const Arguments& arguments, Output& output);
Exit run_buses(const Arguments& arguments, Output& output);
Exit run_get(const Arguments& arguments, Output& output);
Exit run_set(const Arguments& arguments, Output& output);
Exit run_dump(const Arguments& arguments, Output& output);
Exit run_load(const Arguments& arguments, Output& output);
Exit run_watch(const Arguments& arguments, Output& output);
Exit run_eeprom(const Arguments& arguments, Output& output);
Exit run_sensors(const Arguments& arguments, Output& output);

}  // namespace evalapp::cli
