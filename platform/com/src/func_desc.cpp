// A member's FUNCDESC, made from its entry in the interface's table.
#include <type_traits>

#include "type_objects.h"

namespace vela::com::detail {
namespace {

// FUNCDESC first, so that the block's address is the FUNCDESC's.
struct FuncDescBlock {
    FUNCDESC desc;
    ELEMDESC parameters[4];
    TYPEDESC pointees[5];  // what the VT_PTR types point at: one per parameter, one for the result
};
static_assert(std::is_standard_layout_v<FuncDescBlock>, "FUNCDESC opens its block");

// An object of an interface of the library is a pointer to that type; an in-out value is a
// pointer to the value's type; anything else is the automation type itself.
TYPEDESC describe(const TypeLibrary& library, VARTYPE vt, const IID* interface, TYPEDESC& pointee) {
    TYPEDESC type{};
    const std::optional<HREFTYPE> known = interface ? library.index_of(*interface) : std::nullopt;
    if (vt == VT_DISPATCH && known) {
        pointee.vt = VT_USERDEFINED;
        pointee.hreftype = *known;
    } else if (vt & VT_BYREF) {
        pointee.vt = VARTYPE(vt & ~VT_BYREF);
    } else {
        type.vt = vt == VT_EMPTY ? VARTYPE(VT_VOID) : vt;
        return type;
    }
    type.vt = VT_PTR;
    type.lptdesc = &pointee;
    return type;
}

}  // namespace

FUNCDESC* make_func_desc(const TypeLibrary& library, std::span<const Member> members, std::size_t index) {
    const Member& m = members[index];
    auto* block = new FuncDescBlock{};
    FUNCDESC& d = block->desc;
    d.memid = dispid_of(members, m.name);
    d.lprgelemdescParam = m.arguments ? block->parameters : nullptr;
    d.funckind = FUNC_DISPATCH;
    d.invkind = INVOKEKIND(m.kind);
    d.callconv = CC_STDCALL;
    d.cParams = int16_t(m.arguments);
    for (uint32_t i = 0; i < m.arguments; ++i) {
        ELEMDESC& p = block->parameters[i];
        p.tdesc = describe(library, m.argument_types[i], m.argument_interfaces[i], block->pointees[i]);
        p.paramdesc.wParamFlags = m.argument_types[i] & VT_BYREF ? PARAMFLAG_FIN | PARAMFLAG_FOUT : PARAMFLAG_FIN;
    }
    d.elemdescFunc.tdesc = describe(library, m.result_type, m.result_interface, block->pointees[4]);
    d.wFuncFlags = m.flags;
    return &block->desc;
}

void free_func_desc(FUNCDESC* desc) { delete reinterpret_cast<FuncDescBlock*>(desc); }

}  // namespace vela::com::detail
