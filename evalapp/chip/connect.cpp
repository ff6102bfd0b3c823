/*
 * Turns a user's link choice into a connected Chip. A named medium is set up directly on a fresh
 * library. first_found and named instead run a ChipSearch over the parallel ports, the host SMBus
 * and the USB adapters, then pick from its result list. Only directly named links can be checked
 * by reading the Company ID. Every returned chip on the printer port has acknowledge required.
 * connect_chips picks several chips from one search and sets each up again through choice_for and
 * connect. Errors the user can act on are thrown as Failure, with the option that would fix them.
 */
#include "chip/connect.h"

#include <algorithm>

#include "chip/acknowledge.h"
#include "chip/bus_choice.h"
#include "chip/failure.h"
#include "chip/link_description.h"
#include "chip/link_error.h"
#include "chip/no_answer.h"
#include "chip/numbers.h"
#include "chip/register_map.h"

namespace evalapp::chip {

namespace {

using reg::kCompanyId;
using reg::kCompanyIdValue;

std::string text(std::string_view words) { return std::string(words); }

// Nobody watches a bar here.
class NoProgress : public SearchProgress {
public:
    void start(int) override {}
    void advance(int) override {}
};

void use_host_base(Library& library, std::optional<int32_t> base) {
    // Without a base the library keeps whatever SMBus base it already has.
    if (base) check(library.host_adapter()->put_SMBusBaseAddress(*base), "SMBusBaseAddress");
}

// Selects the port whose base address is `base`; the ports the machine has otherwise.
void select_port(Library& library, uint16_t base, const Wording& w) {
    const auto printer_port = library.printer_port();
    uint8_t count = 0;
    check(printer_port->get_PrinterPortsDetected(&count), "PrinterPortsDetected");
    std::string bases;
    for (uint8_t index = 0; index < count; ++index) {
        int16_t address = 0;
        // Choosing an index also selects that port, so returning right after a match leaves the
        // wanted port selected for the engine.
        check(printer_port->put_PortAddressIndex(index), "PortAddressIndex");
        check(printer_port->get_PortAddress(&address), "PortAddress");
        if (uint16_t(address) == base) return;
        bases += (bases.empty() ? "" : ", ") + hex(uint16_t(address), 3);
    }
    throw Failure(FailureKind::not_found, "no parallel port at " + hex(base, 3) + "; " +
                                              (bases.empty() ? "this machine has none" : "this machine has " + bases) +
                                              " (" + text(w.detect) + " searches them all)");
}

// The engine as the search leaves it, then the board's polarity and the chip's address.
Link use_parallel_port(Library& library, const LinkChoice& choice, const Wording& w) {
    select_port(library, choice.port, w);
    const auto engine = library.engine();
    // The engine takes the 8-bit write address: 7-bit 0x2E becomes 0x5C.
    const uint8_t address8 = uint8_t(choice.address7 << 1);
    check(engine->put_BitsToStayHigh(0), "BitsToStayHigh");
    check(engine->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");
    check(engine->put_DataInverted(choice.inverted ? VARIANT_TRUE : VARIANT_FALSE), "DataInverted");
    check(engine->put_DeviceAddress(address8), "DeviceAddress");
    check(library.root().put_PortType(kPortTypeParallel), "PortType");
    int16_t port_address = 0;
    // The base is read back from the engine rather than copied from choice.port, so the Link holds
    // it in the form the engine reports.
    check(engine->get_PortAddress(&port_address), "PortAddress");
    return {.medium = Medium::printer_port,
            .port_address = port_address,
            .device_address = address8,
            .data_inverted = choice.inverted};
}

Link use_host_smbus(Library& library, const LinkChoice& choice) {
    use_host_base(library, choice.base);
    check(library.host_adapter()->put_DeviceAddress(choice.address7), "DeviceAddress");
    check(library.root().put_PortType(kPortTypeSmbus), "PortType");
    return {.medium = Medium::host_smbus, .device_address = choice.address7};
}

Link use_adapter(Library& library, const LinkChoice& choice, const Wording& w) {
    // The adapter list is read anew on each connection, so an adapter plugged in since start-up
    // can be named.
    const Adapter adapter = find_bus(list_adapters(library), choice.bus, w);
    check(library.i2c_bus()->put_BusNumber(adapter.number), "BusNumber");
    check(library.root().put_PortType(kPortTypeI2cAdapter), "PortType");
    return {.medium = Medium::i2c_adapter, .device_address = choice.address7, .adapter = adapter};
}

// From here on a transfer the chip does not acknowledge fails, instead of reading as 0xFF: no
// value the chip did not send is ever reported. The host SMBus fails such transfers anyway.
std::unique_ptr<Chip> insisting_on_acknowledge(std::unique_ptr<Chip> chip) {
    if (chip->link().on_printer_port()) require_acknowledge(chip->library(), true);
    return chip;
}

std::vector<uint8_t> candidates8() {
    std::vector<uint8_t> candidates;
    // Each 7-bit candidate shifted into the 8-bit write form the search is given.
    for (const uint8_t address7 : kChipAddresses7) candidates.push_back(uint8_t(address7 << 1));
    return candidates;
}

Failure nothing_found(const ChipSearch& search, const Wording& w) {
    std::string found = "no TMX7410 found on the parallel ports, the host SMBus or the other I2C adapters";
    // Each cause the search gathered goes on an indented line of its own.
    for (const QString& cause : search.causes()) found += "\n  " + cause.toStdString();
    return Failure(FailureKind::not_found, found + "\ncheck the connections, or name the chip with " + text(w.port) +
                                                ", " + text(w.smbus) + " or " + text(w.bus));
}

// The link choice that sets the chip of `link` up anew, on a library of its own.
LinkChoice choice_for(const Link& link, std::optional<int32_t> base) {
    LinkChoice choice{.address7 = link.address7()};
    switch (link.medium) {
    case Medium::printer_port:
        choice.medium = LinkChoice::Medium::parallel_port;
        choice.port = uint16_t(link.port_address);
        // A link whose polarity is unknown is set up as not inverted.
        choice.inverted = link.data_inverted.value_or(false);
        break;
    case Medium::host_smbus:
        choice.medium = LinkChoice::Medium::smbus;
        // A host SMBus Link carries no base, so the caller's base is passed through unchanged.
        choice.base = base;
        break;
    case Medium::i2c_adapter:
        choice.medium = LinkChoice::Medium::adapter;
        // The adapter is named by its number, which find_bus resolves as a number and never as an
        // ambiguous name.
        choice.bus = std::to_string(link.adapter.number);
        break;
    }
    return choice;
}

// The name of each chip the search found, in its order.
std::vector<std::string> names_found(ChipSearch& search) {
    std::vector<std::string> names;
    // Each name comes from a Chip made by use(index) only to be described and dropped at once.
    for (int index = 0; index < search.count(); ++index) names.push_back(chip_name(describe(*search.use(index))));
    return names;
}

std::string listed(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return list;
}

Failure none_named(const std::string& given, const std::vector<std::string>& names, const Wording& w) {
    return Failure(FailureKind::not_found, "no TMX7410 named " + given + " found; found " + listed(names) + " (" +
                                               text(w.names) + " gives their names)");
}

// The first chip found, or the first at the address named.
int first_find(ChipSearch& search, const LinkChoice& choice, const Wording& w) {
    for (int index = 0; index < search.count(); ++index)
        if (!choice.address_named || search.use(index)->link().address7() == choice.address7) return index;
    throw Failure(FailureKind::not_found, "no TMX7410 found at " + hex(choice.address7) + "; " + text(w.detect) +
                                              " lists the chips there are and where");
}

// The one chip whose name the choice gives.
int named_find(ChipSearch& search, const LinkChoice& choice, const Wording& w) {
    const std::vector<std::string> names = names_found(search);
    std::vector<int> matches;
    for (int index = 0; index < int(names.size()); ++index)
        if (name_matches(choice.chip, names[std::size_t(index)])) matches.push_back(index);
    if (matches.empty()) throw none_named(choice.chip, names, w);
    if (matches.size() > 1) {
        std::vector<std::string> matched;
        for (const int index : matches) matched.push_back(names[std::size_t(index)]);
        usage_error(choice.chip + " names " + std::to_string(matches.size()) + " chips (" + listed(matched) +
                    "); this talks to one: name it whole");
    }
    return matches.front();
}

void require_tmx7410(Chip& chip, const Wording& w) {
    const LinkDescription where = describe(chip);
    const std::string detect = ", or let " + text(w.detect) + " search";
    uint8_t company_id = 0;
    try {
        company_id = chip.read(kCompanyId);
    } catch (const LinkError& error) {
        // Only a no-answer error becomes a not-found Failure with hints; any other LinkError
        // passes up unchanged.
        if (!nobody_answered(error)) throw;
        throw Failure(FailureKind::not_found, "no TMX7410 answers on " + plain_text(where) + ": " + error.reason() +
                                                  "; check " + text(w.address) + " and " +
                                                  text(where.medium == Medium::i2c_adapter ? w.bus : w.base) + detect);
    }
    if (company_id == kCompanyIdValue) return;
    // Each medium gets its own hint. On the printer port it suggests the polarity opposite to the
    // one in use: the inverted option when the link is normal or of unknown polarity.
    const std::string hint =
        where.medium == Medium::printer_port
            ? "check the board and its cable, try " + text(where.inverted.value_or(false) ? w.normal : w.inverted)
        : where.medium == Medium::i2c_adapter
            ? "check the wiring to the adapter, " + text(w.address) + " and " + text(w.bus)
            : "check " + text(w.address) + " and " + text(w.base);
    throw Failure(FailureKind::not_found, "no TMX7410 answers on " + plain_text(where) + ": its Company ID (" + hex(kCompanyId) +
                                              ") reads " + hex(company_id) + ", a TMX7410's reads " +
                                              hex(kCompanyIdValue) + "; " + hint + detect);
}

}  // namespace

ChipSearch::ChipSearch(Library library, const SearchMedia& media, std::optional<int32_t> base)
    : search_(std::move(library), candidates8()) {
    // The search counts a failure as "nothing found there"; a library that cannot even be
    // created is not that.
    search_.library().root();
    // The base is set before the search so that its SMBus step probes at that base.
    if (media.smbus) use_host_base(search_.library(), base);
    NoProgress progress;
    search_.run_search(media, progress);
    // The result list is kept so that use() can finish the search for any entry later.
    list_ = search_.fill_result_list();
}

std::unique_ptr<Chip> ChipSearch::use(int index) {
    // entries.at throws std::out_of_range for an index outside the result list.
    const Link link = search_.finish_search(list_.entries.at(index), index);
    return std::make_unique<Chip>(search_.library(), link);
}

std::unique_ptr<Chip> connect(const LinkChoice& choice, const Wording& w, bool require_chip) {
    Library library;
    Link link;
    switch (choice.medium) {
    case LinkChoice::Medium::parallel_port: link = use_parallel_port(library, choice, w); break;
    case LinkChoice::Medium::smbus: link = use_host_smbus(library, choice); break;
    case LinkChoice::Medium::adapter: link = use_adapter(library, choice, w); break;
    case LinkChoice::Medium::first_found:
    case LinkChoice::Medium::named: {
        // The search runs on this call's library, and the chip it returns is built on the search's
        // library.
        ChipSearch search(library, {.parallel_port = true, .smbus = true, .usb = true}, choice.base);
        if (search.count() == 0) throw nothing_found(search, w);
        const bool named = choice.medium == LinkChoice::Medium::named;
        // Searched chips skip the Company ID check whatever require_chip says; the search itself
        // decided what counts as found.
        return insisting_on_acknowledge(search.use(named ? named_find(search, choice, w) : first_find(search, choice, w)));
    }
    }
    auto chip = std::make_unique<Chip>(library, link);
    if (require_chip) require_tmx7410(*chip, w);
    return insisting_on_acknowledge(std::move(chip));
}

std::vector<std::unique_ptr<Chip>> connect_chips(const ChipsChoice& choice, const Wording& w) {
    std::vector<std::unique_ptr<Chip>> chips;
    if (choice.link) {
        // An explicit link yields exactly one chip, and the search is never run.
        chips.push_back(connect(*choice.link, w));
        return chips;
    }
    ChipSearch search(Library(), {.parallel_port = true, .smbus = true, .usb = true}, choice.base);
    if (search.count() == 0) throw nothing_found(search, w);
    const std::vector<std::string> names = names_found(search);
    // An empty name list selects every chip found.
    const auto named = [&](const std::string& name) {
        return choice.names.empty() || std::any_of(choice.names.begin(), choice.names.end(),
                                                   [&](const std::string& given) { return name_matches(given, name); });
    };
    // Every given name must match some chip before any is connected, so one unmatched name fails
    // the whole call with nothing opened.
    for (const std::string& given : choice.names)
        if (std::none_of(names.begin(), names.end(), [&](const std::string& name) { return name_matches(given, name); }))
            throw none_named(given, names, w);
    for (int index = 0; index < search.count(); ++index)
        if (named(names[std::size_t(index)])) chips.push_back(connect(choice_for(search.use(index)->link(), choice.base), w));
    return chips;
}

}  // namespace evalapp::chip
