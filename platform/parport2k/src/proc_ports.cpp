/*
 * Finds the kernel's parallel ports by listing the parportN folders under root and reading each
 * folder's base-addr file, then returns them sorted by N. parse_base_addr reads the base address
 * and an optional second address as whitespace-separated decimal numbers. A folder whose file
 * gives no usable base is left out.
 */
#include "proc_ports.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vela::parport {
namespace fs = std::filesystem;

ProcPort parse_base_addr(const std::string& text) {
    std::istringstream in(text);
    long long base = -1, extra = 0;
    // The base must be a decimal number from 0 to 0xFFFF, so "888 1912" gives base 0x378 and extra
    // 0x778.
    if (!(in >> base) || base < 0 || base > 0xFFFF)
        throw std::invalid_argument("bad base address in '" + text + "'");
    // A missing or out-of-range second number becomes 0 rather than an error.
    if (!(in >> extra) || extra < 0 || extra > 0xFFFF) extra = 0;
    // kernel_number is left at 0 here and filled in by scan_proc_ports.
    return ProcPort{0, int32_t(base), int32_t(extra)};
}

namespace {

bool kernel_number_of(const std::string& name, int& number) {
    const std::string prefix = "parport";
    // At least one character must follow "parport", so a bare "parport" is rejected.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string digits = name.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // For example, "parport10" gives 10.
    number = std::stoi(digits);
    return true;
}

}  // namespace

std::vector<ProcPort> scan_proc_ports(const std::string& root) {
    std::vector<ProcPort> ports;
    std::error_code ec;
    // A missing root leaves the list empty through ec.
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        int number = 0;
        if (!kernel_number_of(entry.path().filename().string(), number)) continue;
        // A missing file yields empty text, which parse_base_addr rejects, so that folder is
        // skipped.
        std::ifstream file(entry.path() / "base-addr");
        std::stringstream text;
        text << file.rdbuf();
        try {
            ProcPort port = parse_base_addr(text.str());
            port.kernel_number = number;
            ports.push_back(port);
        } catch (const std::invalid_argument&) {
            continue;  // a port the kernel describes without an I/O base is not ours to drive
        }
    }
    // Directory order is unspecified, so sorting makes port 1 in the backend the lowest kernel
    // number.
    std::sort(ports.begin(), ports.end(),
              [](const ProcPort& a, const ProcPort& b) { return a.kernel_number < b.kernel_number; });
    return ports;
}

}  // namespace vela::parport

