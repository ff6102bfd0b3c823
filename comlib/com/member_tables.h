#pragma once
// The member table of every interface of the surface, in function-table order. Dispatch by
// name and the order check of the tests are both generated from these.

#include "vela/com/dispatch_table.h"
#include "vela/velacom.h"

namespace vela::com {
template <> std::span<const Member> members_of<_VelaComPort>();
template <> std::span<const Member> members_of<_PrinterPort>();
template <> std::span<const Member> members_of<_SMBusProtocall>();
template <> std::span<const Member> members_of<_SMBus>();
template <> std::span<const Member> members_of<_EEPROM>();
template <> std::span<const Member> members_of<_USB>();
template <> std::span<const Member> members_of<_DataPort>();
template <> std::span<const Member> members_of<_StatusPort>();
template <> std::span<const Member> members_of<_ControlPort>();
template <> std::span<const Member> members_of<_I2CBus>();
}  // namespace vela::com
