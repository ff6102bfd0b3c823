#pragma once
// One reference to an object of the library, called by name through IDispatch with the types
// its type information states. The reference goes when the Python object goes, or earlier at
// release(); a call after that raises instead of reaching freed memory.

#include <pybind11/pybind11.h>

#include <memory>
#include <string>

#include "interface_description.h"
#include "vela/com/com_ptr.h"

namespace velapy {

class Object {
public:
    // Reads the object's type information; throws ComFailure when it has none.
    explicit Object(vela::com::ComPtr<IDispatch> dispatch);
    // An object of the class registered under `progid`.
    static Object create(const std::string& progid);

    const InterfaceDescription& interface() const { return *interface_; }
    // Calls the member at `index` of the description with `arguments` in declaration order.
    // A method with in-out parameters gives (result, each in-out value...).
    pybind11::object call(std::size_t index, const pybind11::sequence& arguments);
    const vela::com::ComPtr<IDispatch>& dispatch() const { return dispatch_; }
    void release() { dispatch_.reset(); }
    bool released() const { return !dispatch_; }
    // The identity of the object (its IUnknown), for comparing two references.
    std::uintptr_t identity() const;

private:
    const MemberEntry& member(std::size_t index) const;

    vela::com::ComPtr<IDispatch> dispatch_;
    std::shared_ptr<const InterfaceDescription> interface_;
};

}  // namespace velapy
