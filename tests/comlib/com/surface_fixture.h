#pragma once
// The library as its clients meet it: registered with regsvr in a scratch registry, created
// through CoCreateInstance, over the virtual machine.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "published_classes.h"
#include "sim/world.h"
#include "vela/com/activation.h"
#include "vela/com/com_ptr.h"
#include "vela/velacom.h"

namespace vela::test {

// The folder of the running test binary: build/bin.
std::string binary_folder();
// Runs build/bin/regsvr with the arguments; its exit code.
int run_regsvr(const std::string& arguments);

class LibrarySurface : public testing::Test {
protected:
    static void SetUpTestSuite();  // a fresh registry with the library registered

    // Rebuilds the virtual machine and makes GetVersionExA answer as `os`.
    void machine(std::string_view topology = sim::kDefaultTopology, std::string_view os = "98se");
    void TearDown() override;

    template <class I>
    static IID iid_of() {
        if constexpr (std::is_same_v<I, IUnknown>)
            return com::IID_IUnknown;
        else if constexpr (std::is_same_v<I, IDispatch>)
            return com::IID_IDispatch;
        else
            return published_iid_of<I>();
    }
    template <class I>
    com::ComPtr<I> create(REFCLSID clsid) {
        com::ComPtr<I> object;
        const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid_of<I>(),
                                            reinterpret_cast<void**>(object.put()));
        EXPECT_EQ(hr, S_OK) << "creating " << com::to_string(clsid);
        return object;
    }
    com::ComPtr<_VelaComPort> root() { return create<_VelaComPort>(published_clsid("VelaComPort")); }

    sim::World* world_ = nullptr;
};

// A property's object through its get (a new reference).
template <class Child, class Parent>
com::ComPtr<Child> child(Parent& parent, HRESULT (Parent::*get)(Child**)) {
    com::ComPtr<Child> c;
    EXPECT_EQ((parent.*get)(c.put()), S_OK);
    return c;
}

}  // namespace vela::test
