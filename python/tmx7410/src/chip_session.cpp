#include "chip_session.h"

#include <climits>
#include <sstream>

#include "chip/chip_registers.h"
#include "chip/device_search.h"
#include "chip/link_error.h"
#include "chip/register_map.h"
#include "cli/arguments.h"
#include "cli/failure.h"
#include "cli/link_choice.h"
#include "cli/numbers.h"
#include "cli/register_lookup.h"
#include "cli/tool.h"
#include "failures.h"

namespace py = pybind11;

namespace tmxpy {

namespace {

namespace chip = evalapp::chip;
namespace cli = evalapp::cli;
using cli::hex;
using cli::key_of;

std::string named(const chip::RegisterEntry& entry) { return hex(entry.address) + " " + key_of(entry); }

const chip::RegisterEntry& temperature_register(const std::string& name, bool celsius) {
    const chip::RegisterEntry& entry = cli::register_argument(name);
    if (celsius && !chip::holds_temperature(entry.address))
        cli::usage_error(named(entry) + " holds no temperature; celsius=True takes the measured temperatures and their limits");
    return entry;
}

// A register access the library failed: the chip did not answer, in what the user asked for.
template <class Access>
auto answered(chip::Chip& chip, const std::string& what, Access access) {
    try {
        return access();
    } catch (const chip::ChipBusy&) {
        throw;
    } catch (const chip::LinkError& error) {
        throw NoAnswer(what + " on " + cli::describe(cli::connection_of(chip)) + ": no answer (" +
                       chip::failure_reason(error).toStdString() + "); check the board, its cable and power");
    }
}

}  // namespace

ChipSession::ChipSession(const std::map<std::string, std::string, std::less<>>& options) {
    cli::Arguments arguments;
    arguments.options = options;
    chip_ = cli::connect(cli::link_choice(arguments));
}

chip::Chip& ChipSession::chip() {
    if (!chip_) throw Closed("the chip has been closed; open it again with tmx7410.open()");
    return *chip_;
}

int ChipSession::read(const std::string& name, bool celsius) {
    const chip::RegisterEntry& entry = temperature_register(name, celsius);
    chip::Chip& c = chip();
    const uint8_t value = answered(c, "reading " + named(entry), [&] { return c.read(entry.address); });
    return celsius ? chip::decode_temperature(value) : value;
}

void ChipSession::write(const std::string& name, const py::int_& number, bool celsius) {
    const chip::RegisterEntry& entry = temperature_register(name, celsius);
    if (!cli::is_writable(entry)) cli::usage_error(named(entry) + " is read-only; nothing was written");
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    const int low = celsius ? -128 : 0, high = celsius ? 127 : 255;
    if (overflow != 0 || value < low || value > high)
        cli::usage_error("value for " + named(entry) + " " + py::repr(number).cast<std::string>() + " is out of range: " +
                         (celsius ? "whole degrees from -128 to 127" : "a byte from 0 to 255"));
    const uint8_t byte = celsius ? chip::encode_temperature(int(value)) : uint8_t(value);
    chip::Chip& c = chip();
    answered(c, "writing " + hex(byte) + " to " + named(entry), [&] { c.write(entry.address, byte); });
    const uint8_t held = answered(c, "reading back " + named(entry), [&] { return c.read(entry.address); });
    // Interrupt Status clears the bits written as 1: what it holds after is not what was written.
    if (held != byte && !chip::clears_on_one(entry))
        throw Mismatch(named(entry) + ": wrote " + hex(byte) + ", the chip holds " + hex(held));
}

std::pair<int, int> ChipSession::temperatures() {
    chip::Chip& c = chip();
    const chip::TemperatureBytes t = answered(c, "reading the temperatures", [&] { return chip::read_temperatures(c); });
    return {chip::decode_temperature(t.internal), chip::decode_temperature(t.external)};
}

py::tuple ChipSession::monitor() {
    chip::Chip& c = chip();
    return answered(c, "reading the temperatures, fan drive and interrupt status", [&] {
        const chip::TemperatureBytes t = chip::read_temperatures(c);
        const uint8_t fan_drive = c.read(chip::reg::kAnalogOutput);
        const uint8_t status = chip::read_interrupt_status(c);
        return py::make_tuple(chip::decode_temperature(t.internal), chip::decode_temperature(t.external), fan_drive,
                              status);
    });
}

std::vector<std::string> ChipSession::link_words() {
    const cli::Connection c = cli::connection_of(chip());
    std::vector<std::string> words;
    if (c.adapter) words = {"--bus", std::to_string(c.adapter->number)};
    else if (c.parallel_port) words = {"--port", hex(c.port, 3), c.inverted ? "--inverted" : "--normal"};
    else words = {"--smbus", "--base", hex(c.port, 3)};
    words.insert(words.end(), {"--address", hex(c.address7)});
    return words;
}

std::string ChipSession::description() { return cli::describe(cli::connection_of(chip())); }

py::tuple detect(bool parallel, bool smbus, bool i2c) {
    chip::SearchMedia media{parallel, smbus, i2c};
    if (media.ticked() == 0) media = {true, true, true};
    cli::ChipSearch search(chip::Library(), media, std::nullopt);
    py::list finds;
    for (int index = 0; index < search.count(); ++index) {
        const std::unique_ptr<chip::Chip> found = search.use(index);
        const cli::Connection where = cli::connection_of(*found);
        const uint8_t revision = found->read(chip::reg::kRevision);
        py::dict find;
        find["medium"] = where.adapter ? "i2c" : where.parallel_port ? "parallel" : "smbus";
        find["port"] = where.adapter ? py::object(py::none()) : py::object(py::int_(where.port));
        find["polarity"] = where.parallel_port ? py::object(py::str(where.inverted ? "inverted" : "normal"))
                                               : py::object(py::none());
        find["bus"] = where.adapter ? py::object(py::int_(where.adapter->number)) : py::object(py::none());
        find["address"] = where.address7;
        find["revision"] = revision;
        find["description"] = cli::describe(where);
        finds.append(find);
    }
    py::list places, causes;
    for (const QString& place : search.places()) places.append(place.toStdString());
    for (const QString& cause : search.causes()) causes.append(cause.toStdString());
    return py::make_tuple(finds, places, causes);
}

py::tuple run_tool(const std::vector<std::string>& words) {
    std::ostringstream out, err;
    const int code = cli::run(words, out, err);
    return py::make_tuple(code, out.str(), err.str());
}

}  // namespace tmxpy
