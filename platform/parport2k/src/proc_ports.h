#pragma once
// The machine's parallel ports as the kernel lists them under /proc/sys/dev/parport.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vela::parport {

struct ProcPort {
    int kernel_number = 0;     // N of parportN
    int32_t base_address = 0;  // first field of base-addr
    int32_t extra_address = 0; // second field, 0 when absent
};

// Ports ordered by kernel number; directories without a readable base-addr are skipped.
std::vector<ProcPort> scan_proc_ports(const std::string& root);

// "888\t1912\n" -> {888, 1912}; throws std::invalid_argument on anything else.
ProcPort parse_base_addr(const std::string& text);

}  // namespace vela::parport

namespace vela::parport {

// Where an I/O address lands: port index and register offset (0 data, 1 status, 2 control).
struct RegisterLocation {
    std::size_t port_index;
    unsigned offset;
};

// The first port (in list order) whose three registers cover the address.
template <class Ports>
std::optional<RegisterLocation> locate_register(const Ports& ports, int32_t address) {
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const int32_t base = ports[i].base_address;
        if (address >= base && address <= base + 2) return RegisterLocation{i, unsigned(address - base)};
    }
    return std::nullopt;
}

}  // namespace vela::parport
