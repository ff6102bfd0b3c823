// A minimal in-process server for the activation and regsvr tests: one class, written by hand,
// that counts its live objects and locks so that DllCanUnloadNow can be checked.
#include <atomic>

#include "test_server.h"
#include "vela/com/activation.h"
#include "vela/com/bstr.h"
#include "vela/com/registry.h"

namespace {

using namespace vela::test_server;
namespace registry = vela::com::registry;

// Together with server_locks, this drives DllCanUnloadNow. Its address is also what class_entry
// and type_library pass to registry::module_path as an address inside this library.
std::atomic<int> live_objects{0};
std::atomic<int> server_locks{0};

// Reference counting and QueryInterface for an object with one interface besides IUnknown.
template <typename Interface>
class Counted : public Interface {
public:
    // references_ starts at 1, so the creator owns one reference until it calls Release.
    explicit Counted(const IID& iid) : iid_(iid) { ++live_objects; }
    virtual ~Counted() { --live_objects; }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        // The out pointer is cleared before any failure return, so callers never see a stale
        // value.
        if (!object) return E_POINTER;
        *object = nullptr;
        // Only IUnknown and the single interface given at construction are answered; both hand out
        // the same pointer.
        if (iid != vela::com::IID_IUnknown && iid != iid_) return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        this->AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        // The object deletes itself on the last Release, which also lowers live_objects in the
        // destructor.
        if (left == 0) delete this;
        return left;
    }

private:
    IID iid_;
    std::atomic<ULONG> references_{1};
};

class Greeter final : public Counted<IGreeter> {
public:
    Greeter() : Counted(IID_IGreeter) {}
    HRESULT Greeting(BSTR* text) override {
        if (!text) return E_POINTER;
        *text = vela::com::make_bstr(kGreeting);
        // A null BSTR from make_bstr is reported as out of memory.
        return *text ? S_OK : E_OUTOFMEMORY;
    }
};

class Factory final : public Counted<IClassFactory> {
public:
    Factory() : Counted(vela::com::IID_IClassFactory) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Aggregation is refused: any outer unknown fails before an object is made.
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* greeter = new Greeter;
        // The new Greeter starts at 1 and QueryInterface adds one, then Release drops the
        // creator's reference. On success the caller holds the only reference; on failure the
        // count reaches 0 and the object is deleted.
        const HRESULT hr = greeter->QueryInterface(iid, object);
        greeter->Release();
        return hr;
    }
    HRESULT LockServer(BOOL lock) override {
        // Each LockServer(TRUE) must be matched by a FALSE for DllCanUnloadNow to return S_OK.
        server_locks += lock ? 1 : -1;
        return S_OK;
    }
};

registry::ClassEntry class_entry() {
    return {kClsid, kDescription, kProgId, registry::module_path(&live_objects)};
}

// Version 1.0: regsvr_test expects the library under TypeLib\{libid}\1.0.
registry::TypeLibEntry type_library() { return {kLibid, 1, 0, kLibraryName, registry::module_path(&live_objects)}; }

}  // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid != kClsid) return CLASS_E_CLASSNOTAVAILABLE;
    // Same ownership hand-off as CreateInstance: one reference goes to the caller on success, and
    // the factory is deleted on failure.
    auto* factory = new Factory;
    const HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

HRESULT DllCanUnloadNow() { return live_objects == 0 && server_locks == 0 ? S_OK : S_FALSE; }

// The type library is registered only after the class succeeds, and the first failure's HRESULT is
// returned.
HRESULT DllRegisterServer() {
    const HRESULT hr = registry::register_class(class_entry());
    return FAILED(hr) ? hr : registry::register_type_library(type_library());
}

// Unregistration follows the same order, stopping at the first failure.
HRESULT DllUnregisterServer() {
    const HRESULT hr = registry::unregister_class(class_entry());
    return FAILED(hr) ? hr : registry::unregister_type_library(type_library());
}

}  // extern "C"
