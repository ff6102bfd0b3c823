#pragma once
// The core's failures raised as the tmx7410 package's exceptions, one class per kind: usage as
// UsageError, nothing found as NotFound, a transfer the chip did not answer as NoAnswer, a
// failure of the library or a device as LinkError, a read-back that differs as Mismatch, a call
// on a closed chip as Closed; a platform setting the library cannot use as SettingError, a
// UsageError, as the tool ends with 2 for it.

namespace tmxpy {

void register_translator();

}  // namespace tmxpy
