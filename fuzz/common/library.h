#pragma once
// The library as its clients meet it, for the drivers: registered in a scratch registry, its
// objects made by its class factories, over a virtual machine built afresh for every input.

#include <string_view>
#include <type_traits>

#include "sim/world.h"
#include "vela/com/activation.h"
#include "vela/com/com_ptr.h"
#include "vela/com/dispatch.h"

namespace vela::fuzz {

// Once per process: virtual devices, a scratch COM registry (build-fuzz/scratch/PID), the
// library registered in it.
void register_library();

// A fresh machine with its clock stopped (a run of one input does what the next run does) and
// GetVersionExA answering as `os`, a VELA_OS name.
sim::World& fresh_machine(std::string_view topology, std::string_view os);

// The library's class factory for `clsid`, found through the registry once and then kept: the
// registry file is read at every activation, which would cost an input more than its calls.
IClassFactory* class_factory(REFCLSID clsid);

// A new object from the class factory, for the interface I (IDispatch or one of the surface's);
// null when refused.
template <class I>
com::ComPtr<I> create(REFCLSID clsid) {
    void* object = nullptr;
    const IID& iid = []() -> const IID& {
        if constexpr (std::is_same_v<I, IDispatch>) return com::IID_IDispatch;
        else return I::kIids[0];
    }();
    IClassFactory* factory = class_factory(clsid);
    if (!factory || FAILED(factory->CreateInstance(nullptr, iid, &object))) return nullptr;
    return com::ComPtr<I>::adopt(static_cast<I*>(object));
}

// A client's own object, handed to the library as an argument. It counts its references, so a
// driver can tell that the library gave back every one it took.
class ClientObject final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;
    HRESULT GetTypeInfoCount(uint32_t* count) override;
    HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, uint32_t, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, REFIID, LCID, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*, uint32_t*) override {
        return DISP_E_MEMBERNOTFOUND;
    }
    // Stops the process when anything but the driver still holds (or over-released) the object.
    void expect_only_the_drivers_reference(const char* after) const;

private:
    ULONG references_ = 1;  // the driver's own, for the whole process
};

}  // namespace vela::fuzz
