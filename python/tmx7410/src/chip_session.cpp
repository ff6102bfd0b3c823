/*
 * Backs the Python ChipSession and the module's functions with the shared chip core. Each call
 * first checks its arguments through the core with kPythonWording, so refusals cite Python
 * keywords. It then takes the chip through held(), releases Python's lock and runs each bus access
 * through chip::answered, which names the access should the chip not answer. Writes are always
 * read back under one bus lock, and a differing byte raises a Failure of kind mismatch. open_chips
 * and detect drive the core's chip choice and device search and turn their results into Python
 * objects.
 */
#include "chip_session.h"

#include <climits>
#include <vector>

#include "chip/chip_registers.h"
#include "chip/connect.h"
#include "chip/dump_format.h"
#include "chip/failure.h"
#include "chip/link_choice.h"
#include "chip/link_description.h"
#include "chip/no_answer.h"
#include "chip/numbers.h"
#include "chip/register_lookup.h"
#include "chip/register_writes.h"

namespace py = pybind11;

namespace tmxpy {

namespace chip = evalapp::chip;
using chip::Failure;
using chip::FailureKind;
using chip::hex;

// Each field is the Python form the core's messages cite in place of a tool option: a keyword with
// its "=", or a call such as tmx7410.detect().
const chip::Wording kPythonWording{
    .port = "port=",
    .inverted = "inverted=True",
    .normal = "inverted=False",
    .polarity = "inverted= is",
    .smbus = "smbus=True",
    .base = "base=",
    .bus = "bus=",
    .address = "address=",
    .chip = "name=",
    .all = "tmx7410.open_all()",
    .names = "tmx7410.detect()",
    .celsius = "celsius=True",
    .raw = "raw=True",
    .detect = "tmx7410.detect()",
    .buses = "",
    .dump = "Chip.dump()",
    .degrees_example = "chip.write('{}', 90, celsius=True)",
};

namespace {

// Name and temperature checks run before held() in every caller, so a bad register name is
// reported even on a closed session.
const chip::RegisterEntry& register_named(const std::string& name, bool celsius) {
    const chip::RegisterEntry& entry = chip::register_argument(name, kPythonWording);
    if (celsius) chip::require_temperature(entry, kPythonWording);
    return entry;
}

// The byte for `number`: 0 to 255, or with `celsius` whole degrees from -128 to 127.
uint8_t byte_for(const chip::RegisterEntry& entry, const py::int_& number, bool celsius) {
    // PyLong_AsLongLongAndOverflow sets `overflow` instead of raising for ints beyond long long,
    // so 2**70 is refused like 300. With celsius, -5 passes and goes through encode_temperature;
    // without it, 255 passes unchanged.
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    const int low = celsius ? -128 : 0, high = celsius ? 127 : 255;
    if (overflow != 0 || value < low || value > high)
        chip::usage_error("value for " + chip::register_label(entry) + " " + py::repr(number).cast<std::string>() +
                          " is out of range: " + (celsius ? "whole degrees from -128 to 127" : "a byte from 0 to 255"));
    return celsius ? chip::encode_temperature(int(value)) : uint8_t(value);
}

// Writes and reads back, each access named should the chip not answer; gives what it holds. No
// other thread's access comes in between.
uint8_t write_and_read_back(chip::Chip& c, const chip::RegisterEntry& entry, uint8_t byte) {
    // The lock spans both transfers, so no other thread's access lands between the write and its
    // read-back. Callers have already released Python's lock.
    const chip::BusLock bus = c.lock_bus();
    const std::string label = chip::register_label(entry);
    chip::answered(c, "writing " + hex(byte) + " to " + label, [&] { c.write(entry.address, byte); });
    return chip::answered(c, "reading back " + label, [&] { return c.read(entry.address); });
}

std::string mismatch_text(const chip::RegisterEntry& entry, uint8_t written, uint8_t held) {
    return chip::register_label(entry) + ": wrote " + hex(written) + ", the chip holds " + hex(held);
}


}  // namespace

// Fields are copied one for one, address becoming address7. A given name becomes a one-entry chips
// list; with no name the list stays empty and choose_link picks the chip.
ChipSession::ChipSession(const LinkKeywords& link) {
    const chip::LinkRequest request{.port = link.port,
                                    .smbus = link.smbus,
                                    .bus = link.bus,
                                    .inverted = link.inverted,
                                    .base = link.base,
                                    .address7 = link.address,
                                    .chips = link.name ? std::vector<std::string>{*link.name} : std::vector<std::string>{}};
    chip_ = chip::connect(chip::choose_link(request, kPythonWording), kPythonWording);
}

// The pointer is returned by value, so a call keeps the chip alive even if close() runs on another
// thread meanwhile.
std::shared_ptr<chip::Chip> ChipSession::held() const {
    if (!chip_) throw Failure(FailureKind::closed, "the chip has been closed; open it again with tmx7410.open()");
    return chip_;
}

// Python's lock is released only after the name check and held(), and only around the transfer;
// decoding happens afterwards.
int ChipSession::read(const std::string& name, bool celsius) {
    const chip::RegisterEntry& entry = register_named(name, celsius);
    const std::shared_ptr<chip::Chip> c = held();
    const py::gil_scoped_release unlocked;
    const uint8_t value =
        chip::answered(*c, "reading " + chip::register_label(entry), [&] { return c->read(entry.address); });
    return celsius ? chip::decode_temperature(value) : value;
}

// Every refusal (mode, name, writability, range, negative byte) comes before held(), so a refused
// write causes no bus traffic.
void ChipSession::write(const std::string& name, const py::int_& number, bool celsius, bool raw) {
    chip::require_bytes_or_degrees(raw, celsius, kPythonWording);
    const chip::RegisterEntry& entry = register_named(name, celsius);
    chip::require_writable(entry);
    const uint8_t byte = byte_for(entry, number, celsius);
    if (!celsius) chip::refuse_negative_byte(entry, byte, raw, kPythonWording);
    const std::shared_ptr<chip::Chip> c = held();
    const py::gil_scoped_release unlocked;
    const uint8_t holds = write_and_read_back(*c, entry, byte);
    // Unlike load, which compares the bytes directly, write leaves the comparison to
    // read_back_differs, which also gets the register entry.
    if (chip::read_back_differs(entry, byte, holds)) throw Failure(FailureKind::mismatch, mismatch_text(entry, byte, holds));
}

std::pair<int, int> ChipSession::temperatures() {
    const std::shared_ptr<chip::Chip> c = held();
    const py::gil_scoped_release unlocked;
    // The lock stays held across both reads inside read_temperatures.
    const chip::BusLock bus = c->lock_bus();  // both from one moment
    const chip::TemperatureBytes t =
        chip::answered(*c, "reading the temperatures", [&] { return chip::read_temperatures(*c); });
    return {chip::decode_temperature(t.internal), chip::decode_temperature(t.external)};
}

std::string ChipSession::dump() {
    const std::shared_ptr<chip::Chip> c = held();
    const py::gil_scoped_release unlocked;
    // All registers are read inside one answered call, so a register that does not answer fails
    // the whole dump and no partial JSON is returned.
    return chip::dump_json(chip::answered(*c, "reading the registers", [&] { return chip::read_all_registers(*c); }));
}

// A parse error becomes a usage error before the chip is checked. Each register is written under
// its own bus lock, so other threads may come in between registers. Mismatches are collected,
// joined by "; ", rather than stopping the load, but a chip that does not answer ends it at that
// register.
py::list ChipSession::load(const std::string& json) {
    chip::LoadPlan plan;
    try {
        plan = chip::plan_load(json);
    } catch (const chip::BadDump& bad) {
        chip::usage_error(std::string("load: ") + bad.what() + "; give a dump as Chip.dump() gives it");
    }
    const std::shared_ptr<chip::Chip> c = held();
    std::string mismatches;
    {
        const py::gil_scoped_release unlocked;
        for (const chip::RegisterValue& p : plan.writes) {
            const uint8_t holds = write_and_read_back(*c, *p.entry, p.value);
            if (holds != p.value) mismatches += (mismatches.empty() ? "" : "; ") + mismatch_text(*p.entry, p.value, holds);
        }
    }
    if (!mismatches.empty()) throw Failure(FailureKind::mismatch, "load: " + mismatches);
    // The list of writes is built only when every read-back matched, after Python's lock is taken
    // back.
    py::list written;
    for (const chip::RegisterValue& p : plan.writes) written.append(py::make_tuple(chip::key_of(*p.entry), p.value));
    return written;
}

// Both throw Closed through held() once the session is closed.
std::string ChipSession::description() const { return chip::plain_text(chip::describe(*held())); }

std::string ChipSession::name() const { return chip::chip_name(chip::describe(*held())); }

// An empty `names` sets `all`, choosing every chip found. Each connected chip is moved into a
// session of its own.
std::vector<std::unique_ptr<ChipSession>> open_chips(const std::vector<std::string>& names, std::optional<uint32_t> base) {
    chip::LinkRequest request;
    request.base = base;
    request.chips = names;
    request.all = names.empty();
    const chip::ChipsChoice choice = chip::choose_chips(request, true, kPythonWording);
    std::vector<std::unique_ptr<ChipSession>> sessions;
    for (std::unique_ptr<chip::Chip>& c : chip::connect_chips(choice, kPythonWording))
        sessions.push_back(std::make_unique<ChipSession>(std::move(c)));
    return sessions;
}

py::tuple detect(bool parallel, bool smbus, bool i2c) {
    chip::SearchMedia media{parallel, smbus, i2c};
    // Ticking none of the three media searches all of them.
    if (media.ticked() == 0) media = {true, true, true};
    chip::ChipSearch search(chip::Library(), media, std::nullopt);
    py::list finds;
    for (int index = 0; index < search.count(); ++index) {
        const std::unique_ptr<chip::Chip> found = search.use(index);
        const chip::LinkDescription where = chip::describe(*found);
        // The revision is read straight from the chip, outside answered and with Python's lock
        // held.
        const uint8_t revision = found->read(chip::reg::kRevision);
        const bool adapter = where.medium == chip::Medium::i2c_adapter;
        const auto polarity = chip::polarity_name(where);
        py::dict find;
        find["medium"] = std::string(chip::medium_name(where.medium));
        // Adapter finds give a bus number and no port; the other finds give a port and no bus.
        // polarity is None where polarity_name gives none.
        find["port"] = adapter ? py::object(py::none()) : py::object(py::int_(chip::detect_port(where)));
        find["polarity"] = polarity ? py::object(py::str(std::string(*polarity))) : py::object(py::none());
        find["bus"] = adapter ? py::object(py::int_(where.adapter.number)) : py::object(py::none());
        find["address"] = where.address7;
        find["revision"] = revision;
        find["description"] = chip::plain_text(where);
        find["line"] = chip::detect_line(where, revision);
        find["name"] = chip::chip_name(where);
        finds.append(find);
    }
    // The search's places and causes are Qt strings, turned into Python str.
    py::list places, causes;
    for (const QString& place : search.places()) places.append(place.toStdString());
    for (const QString& cause : search.causes()) causes.append(cause.toStdString());
    return py::make_tuple(finds, places, causes);
}

}  // namespace tmxpy
