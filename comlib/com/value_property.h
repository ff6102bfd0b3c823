#pragma once
// A value property of a class of the surface that wraps a driver: put stores through the
// driver, get reads through it, each failure turned into the member's HRESULT.

#include "vela/com/guarded.h"

#define VELA_VALUE_PROPERTY(Class, Name, Type, driver)                                              \
    HRESULT Class::put_##Name(Type value) {                                                         \
        return ::vela::com::guarded("put_" #Name, [&] { driver.put_##Name(value); });               \
    }                                                                                               \
    HRESULT Class::get_##Name(Type* value) {                                                        \
        return ::vela::com::guarded_get("get_" #Name, value, [&] { return driver.get_##Name(); });  \
    }
