#pragma once
// QueryInterface and reference counting, written once for every class of a server: a class
// derives from Object<Interface> and answers for IUnknown, IDispatch and every identifier in
// Interface::kIids (the current one and the earlier ones), all with the same interface, and
// for ISupportErrorInfo: every member of those interfaces leaves error information on failure.

#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>

#include "vela/com/com_ptr.h"
#include "vela/com/dispatch.h"
#include "vela/com/error_object.h"

namespace vela::com {

// The live objects and the locks of the server this code is compiled into; DllCanUnloadNow
// counts them. Servers are built with hidden visibility, so every server keeps its own.
struct ServerCounts {
    std::atomic<long> objects{0};
    std::atomic<long> locks{0};
};
inline ServerCounts server_counts;

inline void server_object_created() { ++server_counts.objects; }
inline void server_object_destroyed() { --server_counts.objects; }

// The interface comes first, so an object's pointer is its interface's and the function
// table is the interface's own; ISupportErrorInfo is a second table beside it.
template <class Interface>
class Object : public Interface, public ISupportErrorInfo {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || implements(iid)) {
            *out = static_cast<Interface*>(this);
        } else if (iid == IID_ISupportErrorInfo) {
            *out = static_cast<ISupportErrorInfo*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override { return implements(iid) ? S_OK : S_FALSE; }
    // The object's identity: the interface pointer every QueryInterface for IUnknown gives.
    IUnknown* unknown() { return static_cast<Interface*>(this); }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    Object() { server_object_created(); }
    static bool implements(REFIID iid) {
        return std::find(std::begin(Interface::kIids), std::end(Interface::kIids), iid) != std::end(Interface::kIids);
    }

    virtual ~Object() { server_object_destroyed(); }

private:
    std::atomic<ULONG> references_{0};
};

// A new object of class T, held by the returned reference (its only one).
template <class T, class... Args>
ComPtr<T> make_object(Args&&... args) {
    return ComPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace vela::com
