#pragma once
// The TMX7410's register map: the address of each register, named as the chip's register map
// names it, and the bits the system looks at. Temperature registers hold whole degrees C,
// signed 8-bit two's complement.

#include <cstdint>

namespace tmx7410::reg {

inline constexpr uint8_t kLocalTrip = 0x13;          // Local Temp. Trip Point
inline constexpr uint8_t kRemoteTrip = 0x14;         // Remote (External) Temp. Trip Point
inline constexpr uint8_t kLegacyControl = 0x15;      // Legacy Control
inline constexpr uint8_t kDefaultLocalTrip = 0x17;   // Default Local Temp. Trip Point
inline constexpr uint8_t kDefaultRemoteTrip = 0x18;  // Default Remote Temp. Trip Point
inline constexpr uint8_t kAnalogOutput = 0x19;       // Analog Output: the fan drive
inline constexpr uint8_t kExternalTemp2 = 0x20;      // External Temp. 2 Measured
inline constexpr uint8_t kExternalTemp = 0x26;       // External Temp. Measured
inline constexpr uint8_t kInternalTemp = 0x27;       // Internal Temp. Measured
inline constexpr uint8_t kExt2High = 0x2B;           // Ext. Temp. 2 High Limit
inline constexpr uint8_t kExt2Low = 0x2C;            // Ext. Temp. 2 Low Limit
inline constexpr uint8_t kExternalHigh = 0x37;       // Ext. Temp. High Limit
inline constexpr uint8_t kExternalLow = 0x38;        // Ext. Temp. Low Limit
inline constexpr uint8_t kInternalHigh = 0x39;       // Internal Temp. High Limit
inline constexpr uint8_t kInternalLow = 0x3A;        // Internal Temp. Low Limit
inline constexpr uint8_t kCompanyId = 0x3E;          // Company ID
inline constexpr uint8_t kRevision = 0x3F;           // Revision: revision bits 0-3, version bits 4-7
inline constexpr uint8_t kConfiguration = 0x40;      // Configuration
inline constexpr uint8_t kInterruptStatus = 0x41;    // Interrupt Status
inline constexpr uint8_t kInterruptMask = 0x43;      // Interrupt Mask: the Interrupt Status bits
inline constexpr uint8_t kRemoteFunction = 0x4B;     // Remote Function
inline constexpr uint8_t kAlertStatus = 0x4C;        // Alert Status
inline constexpr uint8_t kFanSpeedRamp = 0xC0;       // Fan Speed Ramp

// Company ID: what every TMX7410 reads there, and so what identifies one.
inline constexpr uint8_t kCompanyIdValue = 0x41;

// Configuration: START, set while monitoring runs.
inline constexpr uint8_t kStartBit = 0x80;

// Interrupt Status (and Mask).
inline constexpr uint8_t kInternalError = 0x01;  // Int. Temp. Error: internal temperature outside its limits
inline constexpr uint8_t kFlag1 = 0x02;          // Flag1
inline constexpr uint8_t kFlag2 = 0x04;          // Flag2
inline constexpr uint8_t kExternalError = 0x20;  // Ext. Temp. Error: external temperature outside its limits

// Alert Status.
inline constexpr uint8_t kThermAlert = 0x01;  // THERM Alert: a temperature above its trip point

}  // namespace tmx7410::reg
