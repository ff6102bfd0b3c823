/*
 * Reads or writes one register by setting the link's shared register_pointer (and write_value) and
 * then calling the access; a read returns read_value afterwards.
 */
#include "visual/register_access.h"

#include "link/device_link.h"

namespace evalapp::visual {

uint8_t read_byte(uint8_t reg) {
    link::SharedState& s = link::shared();
    s.register_pointer = reg;
    link::read_register();
    return uint8_t(s.read_value);  // a whole number from 0 to 255
}

void write_byte(uint8_t reg, uint8_t value) {
    link::SharedState& s = link::shared();
    s.register_pointer = reg;
    s.write_value = value;
    link::write_register();
}

}  // namespace evalapp::visual
