/*
 * Prepares the library for the drivers and supplies the pieces they share. register_library points
 * the device and COM-registry environment variables at a per-process scratch folder, loads the
 * server library from the fuzzer's own folder and calls its DllRegisterServer. class_factory looks
 * classes up through that registry, so it works only after register_library has run. fresh_machine
 * resets the simulated world for each input and makes the OS version answer as asked. ClientObject
 * is a minimal IDispatch whose reference count shows whether the library returned every reference
 * it took.
 */
#include "library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "vela/com/activation.h"
#include "vela/com/error_info.h"
#include "vela/kernel/version.h"

namespace vela::fuzz {
namespace {

// Reads /proc/self/exe, so this works only on Linux; the result is the folder of the running
// fuzzer binary, where the server library is expected.
std::filesystem::path binary_folder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

std::filesystem::path& scratch_folder() {
    // A function-local static, so register_library and the atexit handler share one path.
    static std::filesystem::path folder;
    return folder;
}

void remove_scratch_folder() {
    // Uses the error_code overload so that removal at exit never throws; any failure is ignored.
    std::error_code ignored;
    std::filesystem::remove_all(scratch_folder(), ignored);
}

[[noreturn]] void give_up(const std::string& what) {
    std::fprintf(stderr, "fuzz setup: %s\n", what.c_str());
    std::abort();
}

}  // namespace


void register_library() {
    setenv("VELA_DEVICES", "virtual", 1);
    unsetenv("VELA_TRACE");
    // Under the build folder: a run that crashes leaves its registry where nobody minds it.
    scratch_folder() = binary_folder().parent_path() / "scratch" / std::to_string(getpid());
    std::filesystem::create_directories(scratch_folder());
    // Runs only on a normal exit; an abort skips it, which is why the folder sits under the build
    // folder.
    std::atexit(remove_scratch_folder);
    setenv("VELA_COM_REGISTRY", (scratch_folder() / "com-registry").c_str(), 1);
    // As regsvr does it: the server registers the path it was loaded from.
    const std::string library = (binary_folder() / "libVelaComPort01.so").string();
    // RTLD_NOW resolves every symbol at load time, so an unresolved symbol fails here and dlerror
    // can report it.
    void* server = dlopen(library.c_str(), RTLD_NOW);
    if (!server) give_up(std::string("cannot load ") + library + ": " + dlerror());
    auto entry = reinterpret_cast<DllRegisterServerFn>(dlsym(server, "DllRegisterServer"));
    if (!entry || FAILED(entry())) give_up("cannot register " + library + ": " + com::error_description());
}

sim::World& fresh_machine(std::string_view topology, std::string_view os) {
    sim::World& world = sim::reset_process_world(topology);
    world.clock().set_manual(0.0);
    kernel::substitute_version(kernel::os_identity_named(os));
    return world;
}

IClassFactory* class_factory(REFCLSID clsid) {
    // Process-wide cache searched linearly. A failed lookup is cached as null too, so a missing
    // class is not looked up again and always returns null.
    static std::vector<std::pair<CLSID, com::ComPtr<IClassFactory>>> factories;
    for (const auto& [known, factory] : factories)
        if (known == clsid) return factory.get();
    IClassFactory* factory = nullptr;
    if (FAILED(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, com::IID_IClassFactory,
                                reinterpret_cast<void**>(&factory))))
        factory = nullptr;
    // adopt takes over the reference CoGetClassObject handed out. The vector keeps it until the
    // process ends, so the returned raw pointer stays valid.
    factories.emplace_back(clsid, com::ComPtr<IClassFactory>::adopt(factory));
    return factory;
}

// Answers only IUnknown and IDispatch, handing out this with an AddRef, as COM requires of a
// successful query.
HRESULT ClientObject::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == com::IID_IUnknown || iid == com::IID_IDispatch) {
        *out = this;
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG ClientObject::Release() {
    // references_ starts at 1 for the driver. A release that would reach 0 means the library
    // released a reference it never took, so the process stops before decrementing.
    if (references_ == 1) {
        std::fprintf(stderr, "client object: the library released it once too often\n");
        std::abort();
    }
    return --references_;
}

HRESULT ClientObject::GetTypeInfoCount(uint32_t* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT ClientObject::GetTypeInfo(uint32_t, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

// The count minus the driver's one is what the library still holds: with references_ at 3, the
// message reports 2.
void ClientObject::expect_only_the_drivers_reference(const char* after) const {
    if (references_ == 1) return;
    std::fprintf(stderr, "client object: after %s the library still holds %u reference(s) to it\n", after,
                 unsigned(references_ - 1));
    std::abort();
}

}  // namespace vela::fuzz
