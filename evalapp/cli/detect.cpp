// tmx7410 detect: the device search, one line per chip found.

#include "cli/connection.h"
#include "cli/numbers.h"
#include "cli/verbs.h"
#include "chip/register_map.h"

namespace evalapp::cli {

Exit run_detect(const Arguments& arguments, Output& output) {
    allow_only(arguments, {"--parallel", "--smbus", "--base"});
    if (!arguments.words.empty()) usage_error("detect takes no arguments; see tmx7410 detect --help");
    const bool both = !arguments.has("--parallel") && !arguments.has("--smbus");
    const bool smbus = both || arguments.has("--smbus");
    if (arguments.has("--base") && !smbus) usage_error("--base is for the host SMBus: give --smbus too");
    const std::optional<int32_t> base = smbus ? base_choice(arguments) : std::nullopt;

    ChipSearch search(chip::Library(), both || arguments.has("--parallel"), smbus, base);
    if (search.count() == 0) {
        std::string text = "no TMX7410 found";
        for (const QString& cause : search.causes()) text += "\n  " + cause.toStdString();
        throw Failure(Exit::not_found, text + "\ncheck the board, its cable and power, then search again");
    }
    for (int index = 0; index < search.count(); ++index) {
        const std::unique_ptr<chip::Chip> found = search.use(index);
        const Connection where = connection_of(*found);
        const uint8_t revision = found->read(chip::reg::kRevision);
        output.out << (where.parallel_port ? "parallel " : "smbus ") << hex(where.port, 3) << ' '
                   << (where.parallel_port ? (where.inverted ? "inverted" : "normal") : "-") << ' '
                   << hex(where.address7) << ' ' << hex(revision) << '\n';
    }
    return Exit::ok;
}

}  // namespace evalapp::cli
