#pragma once
// The device search: probes every detected parallel port in both data polarities, the host
// SMBus and every other I2C adapter, for a device whose Company ID reads as a TMX7410's; lists the finds; and on
// Finish sets the library up for the chosen one and gives the link to it. It works on the
// library apart from the wizard's widgets, so the command-line tool runs the very same search.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "chip/chip.h"

namespace evalapp::chip {

class LinkError;

// A failure the library reported, as one line for the user.
QString failure_reason(const LinkError& error);

// The wizard's three medium boxes; the USB one covers every I2C adapter but the chipset's SMBus.
struct SearchMedia {
    bool parallel_port = false;
    bool smbus = false;
    bool usb = false;
    int ticked() const { return int(parallel_port) + int(smbus) + int(usb); }
};

// What the search reports its advance to: the wizard's bar, or nothing.
class SearchProgress {
public:
    virtual ~SearchProgress() = default;
    virtual void start(int maximum) = 0;  // the value back to 0
    virtual void advance(int step) = 0;   // by `step`, never beyond the maximum
};

struct PortFind {
    uint8_t address;  // 8-bit form
    uint8_t port_index;
    bool data_inverted;
};

struct AdapterFind {
    Adapter adapter;
    uint8_t address7;
};

// What the results page shows.
struct ResultList {
    QStringList entries;
    QString result_text;
    QString instruction_text;
    QStringList causes;  // why a medium that was searched found nothing, one line each
    bool found() const { return !entries.isEmpty(); }
};

// The wizard probes the one address the chip powers up at (0x2E; 0x5C in the engine's 8-bit form).
inline const std::vector<uint8_t> kWizardCandidates{0x5C};

class DeviceSearch {
public:
    // `candidates`: the addresses probed on every bus, in the engine's 8-bit form, in order.
    explicit DeviceSearch(Library library, std::vector<uint8_t> candidates = kWizardCandidates)
        : library_(std::move(library)), candidate_addresses_(std::move(candidates)) {}

    // Each ticked medium is a third of the bar's range; the bar is repainted after every step.
    // A failure on one port or medium counts as "nothing found there" and is kept as a cause;
    // the search goes on with the next.
    void run_search(const SearchMedia& media, SearchProgress& progress);
    // The entries for the finds: parallel-port finds first, then the host SMBus's, then the
    // other adapters', in the order found.
    ResultList fill_result_list();
    // Sets the library up for the entry at `position` with text `entry_text` and gives the
    // link to that chip. Library calls that fail are skipped (what they would have told stays
    // unknown); an entry of neither kind throws std::invalid_argument.
    Link finish_search(const QString& entry_text, int position);
    void clear_results();

    bool search_finished() const { return search_finished_; }
    Library& library() { return library_; }
    // What got in the way of each medium's search, in the order met.
    const QStringList& parallel_port_causes() const { return parallel_port_causes_; }
    const QStringList& smbus_causes() const { return smbus_causes_; }
    // Where the last search looked, one place each: "printer port 378h", "the on-board SMBus",
    // "i2c-7, CH341 USB-I2C".
    const QStringList& searched_places() const { return places_; }
    const std::vector<PortFind>& pp_results() const { return pp_results_; }
    const std::vector<uint8_t>& smbus_results() const { return smbus_results_; }
    const std::vector<AdapterFind>& adapter_results() const { return adapter_results_; }

private:
    void search_parallel_ports(SearchProgress& progress);
    void search_smbus(SearchProgress& progress);
    void search_adapters(SearchProgress& progress);
    void probe_adapter(const Adapter& adapter, const QString& where);
    template <class Probe>
    void probe_each(QStringList& causes, const QString& where, Probe probe);
    void search_port(uint8_t port_index);
    void probe_candidates(uint8_t port_index);
    void add_causes(ResultList& list) const;
    void add_parallel_port_entries(ResultList& list);
    void add_smbus_entries(ResultList& list);
    void add_adapter_entries(ResultList& list);
    Link finish_on_parallel_port(int entry_number);
    Link finish_on_smbus(uint8_t address7);
    Link finish_on_adapter(int entry_number);
    QString selected_port_label();

    Library library_;
    std::vector<uint8_t> candidate_addresses_;  // 8-bit form
    std::vector<PortFind> pp_results_;
    std::vector<uint8_t> smbus_results_;    // 7-bit addresses
    std::vector<AdapterFind> adapter_results_;
    std::vector<uint8_t> entry_addresses_;  // per list entry, in the form its medium takes
    SearchMedia searched_;
    QStringList parallel_port_causes_;
    QStringList smbus_causes_;
    QStringList adapter_causes_;
    QStringList places_;
    bool search_finished_ = false;
};

}  // namespace evalapp::chip
