/*
 * Tests of in-process activation against the ScratchRegistry fixture's registry file
 * (registry_path_): creating objects by class and by ProgID, getting a class factory, and the
 * HRESULT and error description that each kind of failure gives. Most tests first run the regsvr
 * tool on the test server so that the class's InprocServer32 entry exists. server_can_unload asks
 * the already loaded server whether objects, factories or locks still hold it. This lets a test
 * see when created objects and LockServer calls are counted and released.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "com_test_support.h"
#include "test_server.h"
#include "vela/com/activation.h"
#include "vela/com/bstr.h"
#include "vela/com/error_info.h"
#include "vela/com/registry.h"
#include "vela/com/typeinfo.h"

namespace {

namespace registry = vela::com::registry;
namespace server = vela::test_server;
using vela::com_test::binary_folder;
using vela::com_test::run_program;

std::string server_path() { return binary_folder() + "/" + server::kFileName; }

class Activation : public vela::com_test::ScratchRegistry {
protected:
    // A failing regsvr run fails the test and prints the tool's output. ASSERT_EQ returns only
    // from this helper, so the calling test carries on.
    void register_test_server() {
        const auto run = run_program(binary_folder() + "/regsvr", {server_path()});
        ASSERT_EQ(run.exit_code, 0) << run.output;
    }

    // The loaded test server's DllCanUnloadNow answer.
    static HRESULT server_can_unload() {
        // RTLD_NOLOAD hands back a handle only if the server is already loaded, so this check
        // never loads it itself. E_UNEXPECTED stands for "not loaded or no entry", and dlclose
        // drops only the reference this open added.
        void* handle = dlopen(server_path().c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle) return E_UNEXPECTED;
        const auto can_unload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
        const HRESULT hr = can_unload ? can_unload() : E_UNEXPECTED;
        dlclose(handle);
        return hr;
    }
};

TEST_F(Activation, CreatesAnObjectOfTheRegisteredServer) {
    register_test_server();
    void* object = nullptr;
    // On failure the error description set by the failing call is printed with the assertion.
    ASSERT_EQ(CoCreateInstance(server::kClsid, nullptr, CLSCTX_INPROC_SERVER, server::IID_IGreeter, &object), S_OK)
        << vela::com::error_description();
    auto* greeter = static_cast<IGreeter*>(object);
    BSTR greeting = nullptr;
    ASSERT_EQ(greeter->Greeting(&greeting), S_OK);
    EXPECT_EQ(vela::com::to_utf8(greeting), server::kGreeting);
    SysFreeString(greeting);
    EXPECT_EQ(server_can_unload(), S_FALSE);  // the object lives; the factory is gone
    greeter->Release();
    // Once the last object is released nothing holds the server, so DllCanUnloadNow answers S_OK.
    EXPECT_EQ(server_can_unload(), S_OK);
}

TEST_F(Activation, ClassFactoryThroughCoGetClassObject) {
    register_test_server();
    void* object = nullptr;
    ASSERT_EQ(CoGetClassObject(server::kClsid, CLSCTX_ALL, nullptr, vela::com::IID_IClassFactory, &object), S_OK);
    auto* factory = static_cast<IClassFactory*>(object);
    // The lock keeps the server held after the factory is released, so S_FALSE shows the lock
    // alone counts.
    EXPECT_EQ(factory->LockServer(1), S_OK);
    factory->Release();
    EXPECT_EQ(server_can_unload(), S_FALSE);
    void* created = nullptr;
    // The class offers no IDispatch, so creation fails with E_NOINTERFACE and leaves the out
    // pointer null.
    EXPECT_EQ(CoCreateInstance(server::kClsid, nullptr, CLSCTX_INPROC_SERVER, vela::com::IID_IDispatch, &created),
              E_NOINTERFACE);
    EXPECT_EQ(created, nullptr);
    // A second factory is fetched only to undo the lock; LockServer(0) balances it and the answer
    // returns to S_OK.
    ASSERT_EQ(CoGetClassObject(server::kClsid, CLSCTX_INPROC_SERVER, nullptr, vela::com::IID_IClassFactory, &object),
              S_OK);
    factory = static_cast<IClassFactory*>(object);
    EXPECT_EQ(factory->LockServer(0), S_OK);
    factory->Release();
    EXPECT_EQ(server_can_unload(), S_OK);
}

struct Failure {
    const char* what;
    const char* server;  // registered as the class's server; nullptr: the class is not registered
    HRESULT result;
    std::vector<std::string> named;  // what the description must mention
};

TEST_F(Activation, FailuresSayWhatWentWrong) {
    const std::string missing = binary_folder() + "/libvela_no_such_server.so";
    const std::string not_a_server = binary_folder() + "/libvelakernel.so";
    const std::string class_text = vela::com::to_string(server::kClsid);
    // Three cases, each with the text its description must contain. An unregistered class names
    // the class and the registry file. An InprocServer32 entry pointing at a missing file gives
    // CO_E_DLLNOTFOUND. One pointing at a library without DllGetClassObject gives CO_E_ERRORINDLL
    // naming both.
    const Failure failures[] = {
        {"class not registered", nullptr, REGDB_E_CLASSNOTREG, {class_text, registry_path_}},
        {"server file missing", missing.c_str(), CO_E_DLLNOTFOUND, {missing}},
        {"server without entry", not_a_server.c_str(), CO_E_ERRORINDLL, {not_a_server, "DllGetClassObject"}},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.what);
        // Clearing CLSID each round keeps one case's entry from leaking into the next.
        registry::delete_tree("CLSID");
        if (failure.server) {
            ASSERT_EQ(registry::set_value("CLSID\\" + class_text + "\\InprocServer32", "", failure.server), S_OK);
        }
        // The pointer starts non-null (it points at itself), so the null check afterwards proves
        // the failing call cleared it.
        void* object = &object;
        EXPECT_EQ(CoCreateInstance(server::kClsid, nullptr, CLSCTX_INPROC_SERVER, vela::com::IID_IUnknown, &object),
                  failure.result);
        EXPECT_EQ(object, nullptr);
        const std::string description = vela::com::error_description();
        for (const std::string& name : failure.named) EXPECT_NE(description.find(name), std::string::npos) << description;
    }
}

TEST_F(Activation, DamagedRegistryIsAReadError) {
    // Overwriting the registry file with text that is not a registry makes the lookup a read
    // error, and the description names the file.
    vela::com_test::write_text_file(registry_path_, "garbage\n");
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(server::kClsid, nullptr, CLSCTX_INPROC_SERVER, vela::com::IID_IUnknown, &object),
              REGDB_E_READREGDB);
    EXPECT_NE(vela::com::error_description().find(registry_path_), std::string::npos);
}

TEST_F(Activation, ArgumentErrors) {
    register_test_server();
    vela::com_test::CountedObject outer;
    void* object = &object;
    EXPECT_EQ(CoCreateInstance(server::kClsid, nullptr, CLSCTX_INPROC_SERVER, vela::com::IID_IUnknown, nullptr),
              E_POINTER);
    // Aggregation is refused with CLASS_E_NOAGGREGATION, and the outer object's count stays at 1,
    // so the refused call kept no reference to it.
    EXPECT_EQ(CoCreateInstance(server::kClsid, &outer, CLSCTX_INPROC_SERVER, vela::com::IID_IUnknown, &object),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(outer.references(), 1u);
    // Asking for a local server finds no registration, since only InprocServer32 entries are
    // written here.
    EXPECT_EQ(CoCreateInstance(server::kClsid, nullptr, CLSCTX_LOCAL_SERVER, vela::com::IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoGetClassObject(server::kClsid, CLSCTX_INPROC_SERVER, nullptr, vela::com::IID_IClassFactory, nullptr),
              E_POINTER);
    // Registered under the test server, a class it does not serve: the server's own answer.
    constexpr CLSID kStranger = vela::com::guid("{DEADBEEF-0000-4000-8000-000000000001}");
    ASSERT_EQ(registry::set_value("CLSID\\" + vela::com::to_string(kStranger) + "\\InprocServer32", "", server_path()),
              S_OK);
    EXPECT_EQ(CoCreateInstance(kStranger, nullptr, CLSCTX_INPROC_SERVER, vela::com::IID_IUnknown, &object),
              CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(Activation, ProgIdLeadsToTheClass) {
    register_test_server();
    CLSID clsid{};
    const vela::com::UniqueBstr progid(vela::com::make_bstr(server::kProgId));
    ASSERT_EQ(CLSIDFromProgID(progid.get(), &clsid), S_OK);
    EXPECT_EQ(clsid, server::kClsid);
    CLSID other{};
    EXPECT_EQ(CLSIDFromProgID(u"velatest.GREETER.1", &other), S_OK);
    EXPECT_EQ(other, server::kClsid);

    // An unknown name, the empty string and a registry-path-like name all give CO_E_CLASSSTRING,
    // with the registry file in the description.
    for (const char16_t* unknown : {u"Vela.Nothing.1", u"", u"CLSID\\x"}) {
        EXPECT_EQ(CLSIDFromProgID(unknown, &other), CO_E_CLASSSTRING);
        EXPECT_NE(vela::com::error_description().find(registry_path_), std::string::npos);
    }
    // A ProgID whose CLSID value is not a GUID is also CO_E_CLASSSTRING, and the description
    // quotes the bad text.
    ASSERT_EQ(registry::set_value("Vela.Broken.1\\CLSID", "", "{not a guid}"), S_OK);
    EXPECT_EQ(CLSIDFromProgID(u"Vela.Broken.1", &other), CO_E_CLASSSTRING);
    EXPECT_NE(vela::com::error_description().find("{not a guid}"), std::string::npos);
    EXPECT_EQ(CLSIDFromProgID(nullptr, &other), E_INVALIDARG);
}

// A registry file no setting names: every call that needs one answers E_BAD_ENVIRONMENT with
// the setting's line as its error description, and once the setting is mended works again.
TEST_F(Activation, RegistryNamedByNoSettingIsTheCallersError) {
    register_test_server();
    // Each entry wraps one call that needs the registry as a plain function pointer (the lambdas
    // capture nothing). Each releases what it obtained, so repeated calls do not leak.
    struct Call {
        const char* name;
        HRESULT (*call)();
        HRESULT mended;  // the answer once the setting names the file again
    };
    const Call calls[] = {
        {"CoCreateInstance",
         [] {
             void* object = nullptr;
             const HRESULT hr = CoCreateInstance(server::kClsid, nullptr, CLSCTX_INPROC_SERVER, server::IID_IGreeter, &object);
             if (object) static_cast<IUnknown*>(object)->Release();
             return hr;
         },
         S_OK},
        {"CLSIDFromProgID",
         [] {
             CLSID clsid{};
             return CLSIDFromProgID(vela::com::to_utf16(server::kProgId).c_str(), &clsid);
         },
         S_OK},
        {"LoadRegTypeLib",
         [] {
             ITypeLib* library = nullptr;
             const HRESULT hr = LoadRegTypeLib(server::kLibid, 1, 0, 0, &library);
             if (library) library->Release();
             return hr;
         },
         TYPE_E_CANTLOADLIBRARY},  // found, in a server that hands out none
        {"registry::set_value", [] { return registry::set_value("Vela\\Probe", "", "x"); }, S_OK},
    };
    for (const char* variable : {"VELA_COM_REGISTRY", "VELA_COM_SYSTEM_REGISTRY"}) {
        // kept holds the value the fixture set, so each case can restore it after emptying the
        // variable.
        const std::string kept = std::getenv(variable);
        for (const Call& c : calls) {
            SCOPED_TRACE(testing::Message() << variable << " " << c.name);
            if (std::string(c.name) == "registry::set_value" && std::string(variable) == "VELA_COM_SYSTEM_REGISTRY")
                continue;  // a change goes to the user's file alone
            // An empty value makes every call answer E_BAD_ENVIRONMENT with exactly this
            // description. Restoring kept makes the same call give its mended answer again.
            setenv(variable, "", 1);
            EXPECT_EQ(c.call(), E_BAD_ENVIRONMENT);
            EXPECT_EQ(vela::com::error_description(),
                      std::string(variable) + ": empty path (name a file, or unset it for the default)");
            setenv(variable, kept.c_str(), 1);
            EXPECT_EQ(c.call(), c.mended) << vela::com::error_description();
        }
    }
}

}  // namespace
