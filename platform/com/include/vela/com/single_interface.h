#pragma once
// QueryInterface and reference counting for the runtime's own helper objects (a class factory,
// error information): one interface besides IUnknown, and no part of a server's object count.
// A new object starts with no reference; the first holder takes one.

#include <atomic>

#include "vela/com/unknown.h"

namespace vela::com {

template <class Interface, const IID& InterfaceId>
class SingleInterface : public Interface {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = iid == IID_IUnknown || iid == InterfaceId ? static_cast<Interface*>(this) : nullptr;
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~SingleInterface() = default;

private:
    std::atomic<ULONG> references_{0};
};

}  // namespace vela::com
