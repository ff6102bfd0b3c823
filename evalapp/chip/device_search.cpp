/*
 * Searches the library's buses for a TMX7410 and turns a chosen find into a configured link.
 * run_search probes each ticked medium, keeping finds in pp_results_, smbus_results_ and
 * adapter_results_, and keeping the reasons a search came up empty in three cause lists.
 * fill_result_list turns the finds into numbered entries and records each entry's device address
 * in entry_addresses_. finish_search reads an entry back and sets the library's port, polarity,
 * address and port type for it, so it relies on the entries the latest fill_result_list built.
 * Finds add up across searches until clear_results is called.
 */
#include "chip/device_search.h"

#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

#include "chip/acknowledge.h"
#include "chip/link_error.h"
#include "chip/no_answer.h"
#include "chip/register_map.h"
#include "chip/search_texts.h"

namespace evalapp::chip {

namespace {

using reg::kCompanyId;
using reg::kCompanyIdValue;

// With all three media ticked the bar's range is 99. Each detected printer port advances it by 8,
// so four ports take 32 of their 33. The SMBus splits its 33 among the candidates and the adapter
// search among the adapters.
constexpr int kProgressPerMedium = 33;
constexpr int kProgressPerPort = 8;

// Listing and Finish carry on past a step that fails and keep what the others did.
template <class Step>
void attempt(Step step) {
    // Swallows any std::exception, including the std::out_of_range that at() throws for a missing
    // record. A failing step leaves its output unset instead of ending the caller.
    try {
        step();
    } catch (const std::exception&) {
    }
}

VARIANT_BOOL variant_bool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// Runs a search step; a failure the library reports becomes one line of `causes` (the same
// line only once) and the search goes on.
template <class Step>
void noting_failure(QStringList& causes, const QString& where, Step step) {
    // Only a LinkError becomes a cause. Any other exception leaves the step and passes up to the
    // caller.
    try {
        step();
    } catch (const LinkError& e) {
        const QString line = where + failure_reason(e);
        if (!causes.contains(line)) causes << line;
    }
}

}  // namespace

// The library's reason without the name of the service entry that met it:
// "InByte: /dev/parport0 is busy: ..." -> "/dev/parport0 is busy: ...".
QString failure_reason(const LinkError& error) {
    // Matches one leading identifier followed by ": ". The reason is trimmed and its line breaks
    // are joined first, so the result fits on one line.
    static const QRegularExpression entry(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*: "));
    QString reason = QString::fromStdString(error.reason()).trimmed();
    reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A setting's line starts with the variable, which is the point of it.
    return is_setting_failure(error) ? reason : reason.remove(entry);
}

void DeviceSearch::run_search(const SearchMedia& media, SearchProgress& progress) {
    // Held until run_search returns, so every probe below runs while it exists.
    const ProbingWithoutAcknowledge probing(library_);
    progress.start(kProgressPerMedium * media.ticked());
    searched_ = media;
    // Causes and places are reset for each search, but finds are not. A second search without
    // clear_results adds to the first one's finds.
    parallel_port_causes_.clear();
    smbus_causes_.clear();
    adapter_causes_.clear();
    places_.clear();
    // Each medium's failures go into its own list, so add_causes can show them only for a medium
    // that found nothing. A failure outside any single adapter is prefixed "I2C adapters: ".
    if (media.parallel_port) noting_failure(parallel_port_causes_, {}, [&] { search_parallel_ports(progress); });
    if (media.smbus) noting_failure(smbus_causes_, {}, [&] { search_smbus(progress); });
    if (media.usb) noting_failure(adapter_causes_, QStringLiteral("I2C adapters: "), [&] { search_adapters(progress); });
}

// "Printer port 378h: ", for the causes met on the port selected now.
QString DeviceSearch::selected_port_label() {
    int16_t base = 0;
    check(library_.printer_port()->get_PortAddress(&base), "PortAddress");
    return QStringLiteral("Printer port ") + hex_text(uint16_t(base)) + QStringLiteral("h: ");
}

void DeviceSearch::search_parallel_ports(SearchProgress& progress) {
    const auto port = library_.printer_port();
    uint8_t port_count = 0;
    check(port->get_PrinterPortsDetected(&port_count), "PrinterPortsDetected");
    if (port_count == 0) parallel_port_causes_ << QStringLiteral("No parallel port on this machine.");
    // These reach the port selected now; one that refuses them must not stop the others' search.
    noting_failure(parallel_port_causes_, selected_port_label(), [&] {
        const auto engine = library_.engine();
        check(engine->put_BitsToStayHigh(0), "BitsToStayHigh");
        check(engine->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");
    });
    for (uint8_t index = 0; index < port_count; ++index) {
        progress.advance(kProgressPerPort);
        search_port(index);
    }
}

// A port that cannot be selected is not probed: the probes would reach the one before it.
void DeviceSearch::search_port(uint8_t index) {
    QString where = QStringLiteral("Printer port %1: ").arg(index + 1);
    bool selected = false;
    noting_failure(parallel_port_causes_, where, [&] {
        check(library_.printer_port()->put_PortAddressIndex(index), "PortAddressIndex");
        where = selected_port_label();
        // Takes the third space-separated word of the label and drops its colon: "Printer port
        // 378h: " gives "printer port 378h".
        places_ << QStringLiteral("printer port ") + where.section(u' ', 2, 2).chopped(1);
        selected = true;
    });
    if (!selected) return;
    // Both polarities are probed. A failure under one is kept as a cause and does not stop the
    // other.
    for (const bool inverted : {false, true}) {
        noting_failure(parallel_port_causes_, where, [&] {
            check(library_.engine()->put_DataInverted(variant_bool(inverted)), "DataInverted");
            probe_candidates(index);
        });
    }
}

void DeviceSearch::probe_candidates(uint8_t port_index) {
    const auto engine = library_.engine();
    for (const uint8_t candidate : candidate_addresses_) {
        uint8_t company_id = 0;
        // The candidate is passed in the engine's 8-bit form. A read that fails throws out of the
        // loop, which ends this polarity's probing of the remaining candidates.
        check(engine->PortRead(candidate, kCompanyId, &company_id), "PortRead");
        if (company_id != kCompanyIdValue) continue;
        VARIANT_BOOL inverted = VARIANT_FALSE;
        check(engine->get_DataInverted(&inverted), "DataInverted");
        pp_results_.push_back({candidate, port_index, inverted != VARIANT_FALSE});
    }
}

// Probes every candidate, a failure one line of `causes` (the same line only once). That nobody
// answered is said of the first candidate only: past it, an address nobody answers is the rule.
template <class Probe>
void DeviceSearch::probe_each(QStringList& causes, const QString& where, Probe probe) {
    for (std::size_t index = 0; index < candidate_addresses_.size(); ++index) {
        try {
            probe(candidate_addresses_[index]);
        } catch (const LinkError& e) {
            // With candidates 0x5C and 0x5E and an empty bus, only 0x5C's no-answer becomes a
            // cause. Any other failure is noted at every candidate.
            if (index > 0 && nobody_answered(e)) continue;
            const QString line = where + failure_reason(e);
            if (!causes.contains(line)) causes << line;
        }
    }
}

void DeviceSearch::search_smbus(SearchProgress& progress) {
    const int step = kProgressPerMedium / int(candidate_addresses_.size());
    const auto adapter = library_.host_adapter();
    places_ << QStringLiteral("the on-board SMBus");
    probe_each(smbus_causes_, QStringLiteral("SMBus: "), [&](uint8_t candidate) {
        progress.advance(step);
        // Halves the 8-bit form: 0x5C becomes the 7-bit 0x2E that the host adapter takes and the
        // find stores.
        const uint8_t address7 = candidate / 2;
        uint8_t company_id = 0;
        check(adapter->PortRead(address7, kCompanyId, &company_id), "PortRead");
        if (company_id == kCompanyIdValue) smbus_results_.push_back(address7);
    });
}

void DeviceSearch::search_adapters(SearchProgress& progress) {
    const std::vector<Adapter> adapters = other_adapters(library_);
    if (adapters.empty()) adapter_causes_ << QStringLiteral("No I2C adapter on this machine besides the chipset's SMBus.");
    // Three adapters advance the bar by 11 each. max keeps the divisor at 1 when there are none.
    const int step = kProgressPerMedium / std::max(1, int(adapters.size()));
    for (const Adapter& adapter : adapters) {
        progress.advance(step);
        places_ << adapter_text(adapter.number, adapter.name, adapter.kind);
        const QString where = places_.back() + QStringLiteral(": ");
        noting_failure(adapter_causes_, where, [&] { probe_adapter(adapter, where); });
    }
}

void DeviceSearch::probe_adapter(const Adapter& adapter, const QString& where) {
    const auto bus = library_.i2c_bus();
    check(bus->put_BusNumber(adapter.number), "BusNumber");
    probe_each(adapter_causes_, where, [&](uint8_t candidate) {
        const uint8_t address7 = candidate / 2;
        uint8_t company_id = 0;
        check(bus->PortRead(address7, kCompanyId, &company_id), "PortRead");
        if (company_id == kCompanyIdValue) adapter_results_.push_back({adapter, address7});
    });
}

ResultList DeviceSearch::fill_result_list() {
    ResultList list;
    entry_addresses_.clear();
    add_parallel_port_entries(list);
    add_smbus_entries(list);
    add_adapter_entries(list);
    add_causes(list);
    if (list.found()) {
        list.result_text = QStringLiteral("Please select one of the ") + kChipName + QStringLiteral("s found above.");
        list.instruction_text = QStringLiteral("Click 'Finish' to Continue");
    } else {
        list.result_text = QStringLiteral("Sorry, no ") + kChipName +
                           QStringLiteral("s were found. Please check all connections and try again");
        list.instruction_text = QStringLiteral("Click Back to continue...");
    }
    return list;
}

void DeviceSearch::add_parallel_port_entries(ResultList& list) {
    int16_t port_address = 0;  // a failed read keeps the one before
    for (const PortFind& find : pp_results_) {
        // Selecting each find's port again lets its base address be read. Either step may fail,
        // and the entry is still listed.
        attempt([&] { check(library_.printer_port()->put_PortAddressIndex(find.port_index), "PortAddressIndex"); });
        attempt([&] { check(library_.printer_port()->get_PortAddress(&port_address), "PortAddress"); });
        // Parallel entries come first, so entry number n is pp_results_[n-1], which
        // finish_on_parallel_port relies on.
        list.entries << parallel_port_entry(find.address, port_address, int(list.entries.size()) + 1);
        entry_addresses_.push_back(find.address);
    }
}

void DeviceSearch::add_smbus_entries(ResultList& list) {
    for (const uint8_t address7 : smbus_results_) {
        list.entries << smbus_entry(address7);
        entry_addresses_.push_back(address7);
    }
}

void DeviceSearch::add_adapter_entries(ResultList& list) {
    int entry_number = 0;
    for (const AdapterFind& find : adapter_results_) {
        const QString adapter = adapter_text(find.adapter.number, find.adapter.name, find.adapter.kind);
        // Numbered from 1 among the adapter entries alone, so finish_on_adapter can index
        // adapter_results_ by number minus one.
        list.entries << adapter_entry(find.address7, adapter, ++entry_number);
        entry_addresses_.push_back(find.address7);
    }
}

void DeviceSearch::add_causes(ResultList& list) const {
    // A medium that found something shows none of its causes, even when some of its ports or
    // adapters failed.
    if (searched_.parallel_port && pp_results_.empty()) list.causes << parallel_port_causes_;
    if (searched_.smbus && smbus_results_.empty()) list.causes << smbus_causes_;
    if (searched_.usb && adapter_results_.empty()) list.causes << adapter_causes_;
}

Link DeviceSearch::finish_search(const QString& entry_text, int position) {
    const EntryTrailer trailer = read_trailer(entry_text);
    Link link;
    switch (trailer.kind) {
        case EntryTrailer::Kind::parallel_port: link = finish_on_parallel_port(trailer.value); break;
        case EntryTrailer::Kind::smbus: link = finish_on_smbus(uint8_t(trailer.value)); break;
        case EntryTrailer::Kind::adapter: link = finish_on_adapter(trailer.value); break;
        case EntryTrailer::Kind::none: throw std::invalid_argument("Not a search result: " + entry_text.toStdString());
    }
    // Set once a medium's setup has run, whatever its steps managed. Only an entry of no kind
    // leaves it unchanged.
    search_finished_ = true;
    // A position past the entries leaves device_address at the link's default, because attempt
    // swallows the out_of_range.
    attempt([&] { link.device_address = entry_addresses_.at(std::size_t(position)); });
    return link;
}

Link DeviceSearch::finish_on_parallel_port(int entry_number) {
    // An entry number without a record fails the steps that need the record.
    const std::size_t index = std::size_t(entry_number - 1);
    const auto record = [&] { return pp_results_.at(index); };
    Link link{.medium = Medium::printer_port};
    attempt([&] { check(library_.printer_port()->put_PortAddressIndex(record().port_index), "PortAddressIndex"); });
    attempt([&] {
        check(library_.engine()->put_DataInverted(variant_bool(record().data_inverted)), "DataInverted");
        link.data_inverted = record().data_inverted;
    });
    // The same index works in entry_addresses_ because parallel entries open the list.
    attempt([&] { check(library_.engine()->put_DeviceAddress(entry_addresses_.at(index)), "DeviceAddress"); });
    attempt([&] { check(library_.root().put_PortType(kPortTypeParallel), "PortType"); });
    attempt([&] {
        int16_t port_address = 0;
        check(library_.engine()->get_PortAddress(&port_address), "PortAddress");
        link.port_address = port_address;
    });
    return link;
}

Link DeviceSearch::finish_on_smbus(uint8_t address7) {
    attempt([&] { check(library_.host_adapter()->put_DeviceAddress(address7), "DeviceAddress"); });
    attempt([&] { check(library_.root().put_PortType(kPortTypeSmbus), "PortType"); });
    return Link{.medium = Medium::host_smbus};
}

// The adapter is chosen on the library's I2CBus, as the engine's port is for a board.
Link DeviceSearch::finish_on_adapter(int entry_number) {
    Link link{.medium = Medium::i2c_adapter};
    attempt([&] {
        const AdapterFind& find = adapter_results_.at(std::size_t(entry_number - 1));
        // Copied before BusNumber is set, so the link names the adapter even if selecting its bus
        // fails.
        link.adapter = find.adapter;
        check(library_.i2c_bus()->put_BusNumber(find.adapter.number), "BusNumber");
    });
    attempt([&] { check(library_.root().put_PortType(kPortTypeI2cAdapter), "PortType"); });
    return link;
}

void DeviceSearch::clear_results() {
    pp_results_.clear();
    smbus_results_.clear();
    adapter_results_.clear();
    entry_addresses_.clear();
}

}  // namespace evalapp::chip
