// _tmx7410: the core of the tmx7410 package, on the command-line tool's link set-up and the
// program's chip object and register map. The package (tmx7410/__init__.py) is what users call.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "chip_session.h"
#include "failures.h"

namespace py = pybind11;
using tmxpy::ChipSession;

PYBIND11_MODULE(_tmx7410, module) {
    module.doc() = "The core of tmx7410: the chip through the evaluation software's own chip object.";
    tmxpy::register_translator();
    module.def("detect", &tmxpy::detect, py::arg("parallel"), py::arg("smbus"), py::arg("i2c"),
               "(finds, places searched, causes) of the device search over the media named (all when none).");
    module.def("run_tool", &tmxpy::run_tool, py::arg("words"),
               "Runs one command line of the tmx7410 tool in this process: (exit code, out, err).");
    py::class_<ChipSession>(module, "ChipSession", "One chip, its link set up as the tool sets it up.")
        .def(py::init<const std::map<std::string, std::string, std::less<>>&>(), py::arg("options"))
        .def("read", &ChipSession::read, py::arg("register"), py::arg("celsius"))
        .def("write", &ChipSession::write, py::arg("register"), py::arg("value"), py::arg("celsius"))
        .def("temperatures", &ChipSession::temperatures)
        .def("monitor", &ChipSession::monitor)
        .def("link_words", &ChipSession::link_words)
        .def("description", &ChipSession::description)
        .def("close", &ChipSession::close)
        .def_property_readonly("closed", &ChipSession::closed);
}
