// tmx7410 detect: the device search, one line per chip found.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "chip/connect.h"
#include "chip/link_description.h"
#include "chip/register_map.h"
#include "cli/link_options.h"
#include "cli/verbs.h"

namespace evalapp::cli {

namespace {

// Without any medium named, every one.
chip::SearchMedia media_of(const Arguments& arguments) {
    // The fields are filled in the order parallel, SMBus, I2C; when none is named, all three are
    // searched.
    chip::SearchMedia media{arguments.has("--parallel"), arguments.has("--smbus"), arguments.has("--i2c")};
    if (media.ticked() == 0) media = {true, true, true};
    return media;
}

// Uses the view's length, so the text needs no terminating null.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QJsonObject json_find(const chip::LinkDescription& where, uint8_t revision) {
    const auto polarity = chip::polarity_name(where);
    // polarity is JSON null where the medium has none; the adapter key below is added only for an
    // I2C adapter.
    QJsonObject find{{"medium", q(chip::medium_name(where.medium))},
                     {"port", chip::detect_port(where)},
                     {"polarity", polarity ? QJsonValue(q(*polarity)) : QJsonValue(QJsonValue::Null)},
                     {"address", where.address7},
                     {"revision", revision},
                     {"name", QString::fromStdString(chip::chip_name(where))}};
    if (where.medium == chip::Medium::i2c_adapter) find["adapter"] = QString::fromStdString(where.adapter.name);
    return find;
}

}  // namespace

Exit run_detect(const Arguments& arguments, Output& output) {
    allow_only(arguments, {"--parallel", "--smbus", "--i2c", "--base", "--json"});
    if (!arguments.words.empty()) usage_error("detect takes no arguments; see tmx7410 detect --help");
    const chip::SearchMedia media = media_of(arguments);
    // --base only tells the host SMBus search where to look, so it is refused when the SMBus is
    // not searched.
    if (arguments.has("--base") && !media.smbus) usage_error("--base is for the host SMBus: give --smbus too");
    const std::optional<int32_t> base = media.smbus ? base_choice(arguments) : std::nullopt;

    chip::ChipSearch search(chip::Library(), media, base);
    // The places go to standard error so that standard output holds only the finds, which with
    // --json form a single document.
    output.err << "searched: " << search.places().join(QStringLiteral("; ")).toStdString() << '\n';
    if (search.count() == 0) {
        std::string text = "no TMX7410 found";
        for (const QString& cause : search.causes()) text += "\n  " + cause.toStdString();
        throw Failure(FailureKind::not_found, text + "\ncheck the board, its cable and power, then search again");
    }
    QJsonArray finds;
    for (int index = 0; index < search.count(); ++index) {
        // Each find is set up in turn, and its revision is read through it.
        const std::unique_ptr<chip::Chip> found = search.use(index);
        const uint8_t revision = found->read(chip::reg::kRevision);
        const chip::LinkDescription where = chip::describe(*found);
        if (arguments.has("--json")) finds.append(json_find(where, revision));
        else output.out << chip::detect_line(where, revision) << '\n';
    }
    // With --json the finds are gathered and written once as one array, so nothing reaches
    // standard output until every find has been read.
    if (arguments.has("--json")) output.out << QJsonDocument(finds).toJson().toStdString();
    return Exit::ok;
}

}  // namespace evalapp::cli
