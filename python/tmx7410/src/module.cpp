// _tmx7410: the core of the tmx7410 package, on the core every interface of the evaluation
// software shares (evalapp_chip). The package (tmx7410/__init__.py) is what users call.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>

#include "chip/watch_row.h"
#include "chip_session.h"
#include "watch_session.h"
#include "failures.h"

namespace py = pybind11;
using tmxpy::ChipSession;
using tmxpy::LinkKeywords;
using tmxpy::WatchSession;

// The translator is registered at import, before any bound call can throw, so the core's failures
// reach Python as tmx7410 exceptions.
PYBIND11_MODULE(_tmx7410, module) {
    module.doc() = "The core of tmx7410: the chip through the evaluation software's own chip object.";
    tmxpy::register_translator();
    // Given as a float number of seconds, the unit Watch's interval takes.
    module.attr("MAX_WATCH_INTERVAL") =
        std::chrono::duration<double>(evalapp::chip::kMaxWatchInterval).count();  // seconds
    module.def("detect", &tmxpy::detect, py::arg("parallel"), py::arg("smbus"), py::arg("i2c"),
               "(finds, places searched, causes) of the device search over the media named (all when none).");
    module.def("open_chips", &tmxpy::open_chips, py::arg("names"), py::arg("base"),
               "A session for every chip found whose name matches one of NAMES (every chip when none).");
    // No argument has a default here: every construction passes all seven, None for those not
    // given.
    py::class_<ChipSession>(module, "ChipSession", "One chip, its link chosen and set up by the core.")
        .def(py::init([](std::optional<uint32_t> port, std::optional<bool> inverted, bool smbus,
                         std::optional<uint32_t> base, std::optional<std::string> bus, std::optional<uint32_t> address,
                         std::optional<std::string> name) {
                 // The factory returns a raw pointer, which pybind11 takes ownership of.
                 return new ChipSession(LinkKeywords{port, inverted, smbus, base, std::move(bus), address, std::move(name)});
             }),
             py::arg("port"), py::arg("inverted"), py::arg("smbus"), py::arg("base"), py::arg("bus"), py::arg("address"),
             py::arg("name"))
        .def("read", &ChipSession::read, py::arg("register"), py::arg("celsius"))
        .def("write", &ChipSession::write, py::arg("register"), py::arg("value"), py::arg("celsius"), py::arg("raw"))
        .def("temperatures", &ChipSession::temperatures)
        .def("dump", &ChipSession::dump)
        .def("load", &ChipSession::load, py::arg("json"))
        .def("description", &ChipSession::description)
        .def("name", &ChipSession::name)
        .def("close", &ChipSession::close)
        .def_property_readonly("closed", &ChipSession::closed);
    // Watch's constructor calls held() on each session at once, so a closed chip fails when the
    // watch is made, not later.
    py::class_<WatchSession>(module, "Watch", "Chips read by the core's acquisition, their rows taken in turn.")
        .def(py::init<const std::vector<ChipSession*>&, double, std::optional<uint64_t>>(), py::arg("chips"),
             py::arg("interval"), py::arg("count"))
        .def("take", &WatchSession::take, py::arg("patience"))
        .def("done", &WatchSession::done)
        .def("stop", &WatchSession::stop);
}
