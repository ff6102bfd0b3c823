/*
 * Turns the command-line link options into a chip::LinkRequest and lets the core's choose_link and
 * choose_chips decide the link. kToolWording is passed along so their messages name this tool's
 * options and verbs. Here only the numbers are parsed: hex_option checks each hex option against
 * its bound. An absent option stays nullopt, so the request can tell it apart from a given value.
 */
#include "cli/link_options.h"

#include "cli/failure.h"
#include "cli/numbers.h"

namespace evalapp::cli {

const chip::Wording kToolWording{
    .port = "--port",
    .inverted = "--inverted",
    .normal = "--normal",
    .polarity = "--inverted and --normal are",
    .smbus = "--smbus",
    .base = "--base",
    .bus = "--bus",
    .address = "--address",
    .chip = "--chip",
    .all = "--all",
    .names = "tmx7410 sensors",
    .celsius = "--celsius",
    .raw = "--raw",
    .detect = "tmx7410 detect",
    .buses = "tmx7410 buses",
    .dump = "tmx7410 dump",
    .degrees_example = "tmx7410 set --celsius {} 90",
};

namespace {

constexpr uint32_t kMaxIoAddress = 0xFFFF;

std::optional<uint32_t> hex_option(const Arguments& arguments, std::string_view option, uint32_t max) {
    if (const auto text = arguments.value(option)) return hex_argument(*text, max, std::string(option));
    return std::nullopt;
}

}  // namespace

std::optional<int32_t> base_choice(const Arguments& arguments) {
    return chip::host_base(hex_option(arguments, "--base", kMaxIoAddress), kToolWording);
}

namespace {

chip::LinkRequest link_request(const Arguments& arguments) {
    if (arguments.has("--inverted") && arguments.has("--normal")) usage_error("choose one polarity: --inverted or --normal");
    chip::LinkRequest request;
    request.port = hex_option(arguments, "--port", kMaxIoAddress);
    request.smbus = arguments.has("--smbus");
    request.bus = arguments.value("--bus");
    // inverted stays unset unless --inverted or --normal is given, so a missing polarity can be
    // told apart from the false that --normal gives. Giving both options is refused first.
    if (arguments.has("--inverted") || arguments.has("--normal")) request.inverted = arguments.has("--inverted");
    // The 0x7F bound only keeps the address within 7 bits at this point.
    request.address7 = hex_option(arguments, "--address", 0x7F);
    request.base = hex_option(arguments, "--base", kMaxIoAddress);
    request.chips = arguments.values("--chip");
    request.all = arguments.has("--all");
    return request;
}

}  // namespace

LinkChoice link_choice(const Arguments& arguments) { return chip::choose_link(link_request(arguments), kToolWording); }

chip::ChipsChoice chips_choice(const Arguments& arguments, bool every_by_default) {
    return chip::choose_chips(link_request(arguments), every_by_default, kToolWording);
}

}  // namespace evalapp::cli
