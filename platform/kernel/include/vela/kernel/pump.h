#pragma once
// The process-wide "dispatch the pending messages once" hook that the library's waits call.
// A no-op until the program installs its event processing, and on every thread but the one
// that installed it: only that thread's waits dispatch its messages.

namespace vela::kernel {

using PumpHook = void (*)(void* context);

void set_message_pump(PumpHook hook, void* context);
void pump_messages();

}  // namespace vela::kernel
