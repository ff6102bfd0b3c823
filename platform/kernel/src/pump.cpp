#include "vela/kernel/pump.h"

namespace vela::kernel {
namespace {
PumpHook g_hook = nullptr;
void* g_context = nullptr;
}  // namespace

void set_message_pump(PumpHook hook, void* context) {
    g_hook = hook;
    g_context = context;
}

void pump_messages() {
    if (g_hook) g_hook(g_context);
}

}  // namespace vela::kernel
