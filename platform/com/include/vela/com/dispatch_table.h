#pragma once
// IDispatch generated from one table of members per interface. An entry names a member, says
// what kind it is and points at the interface's member function; from that come both the call
// by name (GetIDsOfNames, Invoke with the client's VARIANTs coerced to the member's types) and
// a call through a raw function-table slot with the member's signature, with which a test
// proves the table's order is the interface's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "vela/com/dispatch.h"
#include "vela/com/object.h"
#include "vela/com/typeinfo.h"

namespace vela::com {

enum class MemberKind : uint16_t {
    method = DISPATCH_METHOD,
    get = DISPATCH_PROPERTYGET,
    put = DISPATCH_PROPERTYPUT,
    putref = DISPATCH_PROPERTYPUTREF,
};

inline constexpr uint32_t kNoBadArgument = UINT32_MAX;

struct Member {
    std::string_view name;
    MemberKind kind;
    uint32_t arguments;  // what a client passes; a result is not counted
    std::array<VARTYPE, 4> argument_types;  // automation type of each, VT_BYREF for in-out
    // The interface of each VT_DISPATCH argument, and of an object result; null otherwise.
    std::array<const IID*, 4> argument_interfaces;
    VARTYPE result_type;  // VT_EMPTY: no result
    const IID* result_interface;
    std::array<std::string_view, 4> argument_names;  // a method's; none for property accessors
    uint16_t flags;  // FUNCFLAG_* as its type description gives them
    // Calls the member with the client's arguments (declaration order) coerced to its types.
    // A coercion failure reports the argument's index through bad_argument.
    HRESULT (*invoke)(IDispatch* self, VARIANT* const* args, VARIANT* result, uint32_t& bad_argument);
    // Calls whatever sits in function-table slot `slot` of `self` as if it were this member,
    // with zero arguments: 0, false, null objects, empty VARIANTs.
    HRESULT (*call_slot)(IDispatch* self, std::size_t slot);
};

// The slot of a member at `position` (from 1, after IUnknown's three and IDispatch's four).
constexpr std::size_t slot_of_position(std::size_t position) { return 6 + position; }

// Each interface's table; servers define one specialisation per interface.
template <class Interface>
std::span<const Member> members_of();

namespace detail {

template <class T>
struct Automation;
#define VELA_AUTOMATION(T, VT, FIELD, BYREF)                        \
    template <>                                                     \
    struct Automation<T> {                                          \
        static constexpr VARTYPE vt = VT;                           \
        static T& value(VARIANT& v) { return v.FIELD; } \
        static T* byref(VARIANT& v) { return v.BYREF; } \
    };
VELA_AUTOMATION(uint8_t, VT_UI1, bVal, pbVal)
VELA_AUTOMATION(int16_t, VT_I2, iVal, piVal)
VELA_AUTOMATION(int32_t, VT_I4, lVal, plVal)
VELA_AUTOMATION(float, VT_R4, fltVal, pfltVal)
VELA_AUTOMATION(VARIANT_BOOL, VT_BOOL, boolVal, pboolVal)
#undef VELA_AUTOMATION

template <class T>
concept Scalar = requires { Automation<T>::vt; };
template <class T>
concept Interface = std::is_base_of_v<IDispatch, T>;

// An empty VARIANT that clears itself.
struct Variant : VARIANT {
    Variant() { VariantInit(this); }
    ~Variant() { VariantClear(this); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
};

// One argument as the member takes it, made from the client's VARIANT.
template <class P>
struct Argument;

template <Scalar T>
struct Argument<T> {
    T value{};
    HRESULT take(VARIANT& arg) {
        Variant v;
        const HRESULT hr = VariantChangeType(&v, &arg, 0, Automation<T>::vt);
        if (SUCCEEDED(hr)) value = Automation<T>::value(v);
        return hr;
    }
    T get() { return value; }
};

template <Interface I>
struct Argument<I*> {
    ComPtr<I> object;
    HRESULT take(VARIANT& arg) {
        Variant v;
        HRESULT hr = VariantChangeType(&v, &arg, 0, VT_DISPATCH);
        if (FAILED(hr) || !v.pdispVal) return hr;
        hr = v.pdispVal->QueryInterface(I::kIids[0], reinterpret_cast<void**>(object.put()));
        return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
    }
    I* get() { return object.get(); }
};

// In-out: the client's own variable when it passed one of the member's type by reference.
template <Scalar T>
struct Argument<T*> {
    Argument<T> copy;
    T* where = nullptr;
    HRESULT take(VARIANT& arg) {
        if (arg.vt == (VT_BYREF | Automation<T>::vt) && Automation<T>::byref(arg)) {
            where = Automation<T>::byref(arg);
            return S_OK;
        }
        where = &copy.value;
        return copy.take(arg);
    }
    T* get() { return where; }
};

template <>
struct Argument<VARIANT*> {
    VARIANT* where = nullptr;
    HRESULT take(VARIANT& arg) {
        where = arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal ? arg.pvarVal : &arg;
        return S_OK;
    }
    VARIANT* get() { return where; }
};

// The member's result, handed to the client as a VARIANT.
template <class R>
struct Result;

template <Scalar T>
struct Result<T> {
    T value{};
    T* slot() { return &value; }
    void deliver(VARIANT* out) {
        if (!out) return;
        out->vt = Automation<T>::vt;
        Automation<T>::value(*out) = value;
    }
};

template <Interface I>
struct Result<I*> {
    I* value = nullptr;
    I** slot() { return &value; }
    void deliver(VARIANT* out) {
        if (!out) {
            if (value) value->Release();
            return;
        }
        out->vt = VT_DISPATCH;
        out->pdispVal = value;  // the reference goes to the client
    }
};

template <>
struct Result<BSTR> {
    BSTR value = nullptr;
    BSTR* slot() { return &value; }
    void deliver(VARIANT* out) {
        if (!out) return SysFreeString(value);
        out->vt = VT_BSTR;
        out->bstrVal = value;  // the string goes to the client
    }
};

template <>
struct Result<VARIANT> {
    VARIANT value;
    Result() { VariantInit(&value); }
    VARIANT* slot() { return &value; }
    void deliver(VARIANT* out) {
        if (out)
            *out = value;  // ownership moves to the client
        else
            VariantClear(&value);
    }
};

// A zero argument for a raw slot call, owning whatever the callee hands back.
template <class P>
struct Zero {
    P get() { return P{}; }
};
template <Interface I>
struct Zero<I*> {
    I* get() { return nullptr; }
};
template <Scalar T>
struct Zero<T*> {
    T value{};
    T* get() { return &value; }
};
template <Interface I>
struct Zero<I**> {
    I* value = nullptr;
    I** get() { return &value; }
    ~Zero() { if (value) value->Release(); }
};
template <>
struct Zero<BSTR*> {
    BSTR value = nullptr;
    BSTR* get() { return &value; }
    ~Zero() { SysFreeString(value); }
};
template <>
struct Zero<VARIANT*> {
    Variant value;
    VARIANT* get() { return &value; }
};

// The interface a parameter or result (I* or I**) refers to, if any.
template <class P>
constexpr const IID* interface_of() {
    using T = std::remove_pointer_t<std::remove_pointer_t<P>>;
    if constexpr (Interface<T>) return &T::kIids[0];
    else return nullptr;
}

// The automation type of a member's result, from its out parameter.
template <class Out>
constexpr VARTYPE result_type() {
    using R = std::remove_pointer_t<Out>;
    if constexpr (Scalar<R>) return Automation<R>::vt;
    else if constexpr (std::is_pointer_v<R> && Interface<std::remove_pointer_t<R>>) return VT_DISPATCH;
    else if constexpr (std::is_same_v<R, BSTR>) return VT_BSTR;
    else if constexpr (std::is_same_v<R, VARIANT>) return VT_VARIANT;
    else return VT_EMPTY;
}

// The automation type a client sees for a parameter.
template <class P>
constexpr VARTYPE automation_type() {
    if constexpr (Scalar<P>) return Automation<P>::vt;
    else if constexpr (std::is_pointer_v<P> && Interface<std::remove_pointer_t<P>>) return VT_DISPATCH;
    else if constexpr (std::is_same_v<P, VARIANT*>) return VT_VARIANT | VT_BYREF;
    else if constexpr (std::is_pointer_v<P> && Scalar<std::remove_pointer_t<P>>)
        return VT_BYREF | Automation<std::remove_pointer_t<P>>::vt;
    else return VT_EMPTY;
}

template <class>
struct Signature;
template <class I, class... A>
struct Signature<HRESULT (I::*)(A...)> {
    using Interface = I;
    using Args = std::tuple<A...>;
    static constexpr std::size_t count = sizeof...(A);
};

template <auto Pmf, bool HasResult, std::size_t... Is>
HRESULT invoke(IDispatch* self, VARIANT* const* args, VARIANT* result, uint32_t& bad_argument,
               std::index_sequence<Is...>) {
    using S = Signature<decltype(Pmf)>;
    std::tuple<Argument<std::tuple_element_t<Is, typename S::Args>>...> in;
    HRESULT hr = S_OK;
    [[maybe_unused]] auto take = [&](auto& argument, uint32_t index) {
        if (SUCCEEDED(hr) && FAILED(hr = argument.take(*args[index]))) bad_argument = index;
    };
    (take(std::get<Is>(in), uint32_t(Is)), ...);
    if (FAILED(hr)) return hr;
    auto* target = static_cast<typename S::Interface*>(self);
    if constexpr (HasResult) {
        using R = std::remove_pointer_t<std::tuple_element_t<S::count - 1, typename S::Args>>;
        Result<R> out;
        hr = (target->*Pmf)(std::get<Is>(in).get()..., out.slot());
        if (SUCCEEDED(hr)) out.deliver(result);
        return hr;
    } else {
        return (target->*Pmf)(std::get<Is>(in).get()...);
    }
}

template <auto Pmf, std::size_t... Is>
HRESULT call_slot(IDispatch* self, std::size_t slot, std::index_sequence<Is...>) {
    using S = Signature<decltype(Pmf)>;
    using I = typename S::Interface;
    using Fn = HRESULT (*)(I*, std::tuple_element_t<Is, typename S::Args>...);
    std::tuple<Zero<std::tuple_element_t<Is, typename S::Args>>...> zeros;
    void* const* table = *reinterpret_cast<void* const* const*>(self);
    return reinterpret_cast<Fn>(table[slot])(static_cast<I*>(self), std::get<Is>(zeros).get()...);
}

// The out parameter that carries a member's result, or void.
template <class S, bool HasResult>
struct ResultOf {
    using type = void;
};
template <class S>
struct ResultOf<S, true> {
    using type = std::tuple_element_t<S::count - 1, typename S::Args>;
};

using ArgumentNames = std::initializer_list<std::string_view>;

template <auto Pmf, bool HasResult>
constexpr Member member(std::string_view name, MemberKind kind, ArgumentNames argument_names = {}) {
    using S = Signature<decltype(Pmf)>;
    constexpr std::size_t in = S::count - (HasResult ? 1 : 0);
    static_assert(in <= 4, "members take at most four arguments");
    constexpr auto types = []<std::size_t... Is>(std::index_sequence<Is...>) {
        return std::array<VARTYPE, 4>{automation_type<std::tuple_element_t<Is, typename S::Args>>()...};
    }(std::make_index_sequence<in>{});
    constexpr auto interfaces = []<std::size_t... Is>(std::index_sequence<Is...>) {
        return std::array<const IID*, 4>{interface_of<std::tuple_element_t<Is, typename S::Args>>()...};
    }(std::make_index_sequence<in>{});
    using Out = typename ResultOf<S, HasResult>::type;
    // A method names all its arguments or none; a table that miscounts does not compile.
    if (argument_names.size() != 0 && argument_names.size() != in) throw "one name per argument";
    std::array<std::string_view, 4> names{};
    std::size_t at = 0;
    for (std::string_view n : argument_names) names[at++] = n;
    return Member{name, kind, uint32_t(in), types, interfaces, result_type<Out>(), interface_of<Out>(), names, 0,
                  [](IDispatch* self, VARIANT* const* args, VARIANT* result, uint32_t& bad) {
                      return invoke<Pmf, HasResult>(self, args, result, bad, std::make_index_sequence<in>{});
                  },
                  [](IDispatch* self, std::size_t slot) {
                      return call_slot<Pmf>(self, slot, std::make_index_sequence<S::count>{});
                  }};
}

}  // namespace detail

// Table entries, one per function-table slot. A method's argument names are given with it.
template <auto Pmf>
constexpr Member method(std::string_view name, detail::ArgumentNames arguments = {}) {
    return detail::member<Pmf, false>(name, MemberKind::method, arguments);
}
template <auto Pmf>
constexpr Member method_with_result(std::string_view name, detail::ArgumentNames arguments = {}) {
    return detail::member<Pmf, true>(name, MemberKind::method, arguments);
}
template <auto Pmf>
constexpr Member get(std::string_view name) { return detail::member<Pmf, true>(name, MemberKind::get); }
template <auto Pmf>
constexpr Member put(std::string_view name) { return detail::member<Pmf, false>(name, MemberKind::put); }
template <auto Pmf>
constexpr Member putref(std::string_view name) { return detail::member<Pmf, false>(name, MemberKind::putref); }
// An entry that browsers do not show (its type description carries FUNCDESC's hidden flag).
constexpr Member hidden(Member m) {
    m.flags |= FUNCFLAG_FHIDDEN;
    return m;
}

// Name lookup and Invoke over a table. DISPIDs are the 1-based index of a name's first entry.
DISPID dispid_of(std::span<const Member> members, std::string_view name);  // case-insensitive
HRESULT dispatch_ids_of_names(std::span<const Member> members, OLECHAR** names, uint32_t count, DISPID* ids);
HRESULT dispatch_invoke(std::span<const Member> members, IDispatch* self, DISPID id, uint16_t flags,
                        DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, uint32_t* bad_argument);

// What a type library says of a dispatched interface: its table and name, and the flags that
// are not the same for every such interface (TYPEFLAG_FHIDDEN). Every one of them is dual.
struct InterfaceDescription {
    IID iid;
    std::string_view name;
    uint16_t type_flags;
    std::span<const Member> (*members)();
};

template <class I>
constexpr InterfaceDescription describe(std::string_view name, uint16_t type_flags = 0) {
    return InterfaceDescription{I::kIids[0], name, type_flags, &members_of<I>};
}

// The type library of the server this code is built into; every server defines it once.
struct TypeLibraryDescription;
const TypeLibraryDescription& server_type_library();
// A new reference to the ITypeInfo of interface `iid` of `library`. The description and the
// members' code live in the server, so a type description held counts as a live object of it.
HRESULT interface_type_info(const TypeLibraryDescription& library, ServerCounts& counts, REFIID iid,
                            ITypeInfo** info /*out*/);

// A class of a server: QueryInterface, counting and IDispatch, all from its interface's table.
template <class I>
class Dispatched : public Object<I> {
public:
    HRESULT GetTypeInfoCount(uint32_t* count) override {
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t index, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        if (!info) return E_POINTER;
        return interface_type_info(server_type_library(), server_counts, I::kIids[0], info);
    }
    HRESULT GetIDsOfNames(REFIID, OLECHAR** names, uint32_t count, LCID, DISPID* ids) override {
        return dispatch_ids_of_names(members_of<I>(), names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, uint32_t* bad_argument) override {
        return dispatch_invoke(members_of<I>(), this, id, flags, params, result, exception, bad_argument);
    }
};

}  // namespace vela::com
