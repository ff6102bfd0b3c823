// tmx7410 detect: the device search, one line per chip found.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/connection.h"
#include "cli/numbers.h"
#include "cli/verbs.h"
#include "chip/register_map.h"

namespace evalapp::cli {

namespace {

// Without any medium named, every one.
chip::SearchMedia media_of(const Arguments& arguments) {
    chip::SearchMedia media{arguments.has("--parallel"), arguments.has("--smbus"), arguments.has("--i2c")};
    if (media.ticked() == 0) media = {true, true, true};
    return media;
}

QJsonObject json_find(const Connection& where, uint8_t revision) {
    QJsonObject find{{"medium", where.adapter ? "i2c" : where.parallel_port ? "parallel" : "smbus"},
                     {"port", where.adapter ? where.adapter->number : where.port},
                     {"polarity", where.parallel_port ? QJsonValue(where.inverted ? "inverted" : "normal")
                                                      : QJsonValue(QJsonValue::Null)},
                     {"address", where.address7},
                     {"revision", revision}};
    if (where.adapter) find["adapter"] = QString::fromStdString(where.adapter->name);
    return find;
}

void print_find(std::ostream& out, const Connection& where, uint8_t revision) {
    if (where.adapter)
        out << "i2c " << where.adapter->number << " -";
    else if (where.parallel_port)
        out << "parallel " << hex(where.port, 3) << ' ' << (where.inverted ? "inverted" : "normal");
    else
        out << "smbus " << hex(where.port, 3) << " -";
    out << ' ' << hex(where.address7) << ' ' << hex(revision) << '\n';
}

}  // namespace

Exit run_detect(const Arguments& arguments, Output& output) {
    allow_only(arguments, {"--parallel", "--smbus", "--i2c", "--base", "--json"});
    if (!arguments.words.empty()) usage_error("detect takes no arguments; see tmx7410 detect --help");
    const chip::SearchMedia media = media_of(arguments);
    if (arguments.has("--base") && !media.smbus) usage_error("--base is for the host SMBus: give --smbus too");
    const std::optional<int32_t> base = media.smbus ? base_choice(arguments) : std::nullopt;

    ChipSearch search(chip::Library(), media, base);
    output.err << "searched: " << search.places().join(QStringLiteral("; ")).toStdString() << '\n';
    if (search.count() == 0) {
        std::string text = "no TMX7410 found";
        for (const QString& cause : search.causes()) text += "\n  " + cause.toStdString();
        throw Failure(Exit::not_found, text + "\ncheck the board, its cable and power, then search again");
    }
    QJsonArray finds;
    for (int index = 0; index < search.count(); ++index) {
        const std::unique_ptr<chip::Chip> found = search.use(index);
        const uint8_t revision = found->read(chip::reg::kRevision);
        if (arguments.has("--json")) finds.append(json_find(connection_of(*found), revision));
        else print_find(output.out, connection_of(*found), revision);
    }
    if (arguments.has("--json")) output.out << QJsonDocument(finds).toJson().toStdString();
    return Exit::ok;
}

}  // namespace evalapp::cli
