#pragma once
// An object property of a class of the surface: get hands out the held reference as it is
// (empty if a client emptied it), putref replaces it.

#include "vela/com/guarded.h"

#define VELA_OBJECT_PROPERTY(Class, Name, Interface, member)                                          \
    HRESULT Class::get_##Name(Interface** value) {                                                    \
        return ::vela::com::guarded_get("get_" #Name, value, [&] { return member.copy_out(); });      \
    }                                                                                                 \
    HRESULT Class::putref_##Name(Interface* value) {                                                  \
        return ::vela::com::guarded("putref_" #Name, [&] { member = ::vela::com::ComPtr<Interface>(value); }); \
    }
