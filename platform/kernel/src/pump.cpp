#include "vela/kernel/pump.h"

#include <mutex>
#include <thread>

namespace vela::kernel {
namespace {

struct Hook {
    PumpHook hook = nullptr;
    void* context = nullptr;
    std::thread::id thread;  // the one that set it
};

std::mutex g_mutex;
Hook g_hook;

}  // namespace

void set_message_pump(PumpHook hook, void* context) {
    const std::lock_guard lock(g_mutex);
    g_hook = {hook, context, std::this_thread::get_id()};
}

// Messages belong to the thread whose loop they run on: a wait on another thread (a worker
// reading a bus) lets nothing run.
void pump_messages() {
    Hook hook;
    {
        const std::lock_guard lock(g_mutex);
        hook = g_hook;
    }
    if (hook.hook && hook.thread == std::this_thread::get_id()) hook.hook(hook.context);
}

}  // namespace vela::kernel
