// ITypeInfo of one type of a server's library.
#include "type_objects.h"
#include "vela/com/activation.h"
#include "vela/com/bstr.h"

namespace vela::com::detail {

// Holds references only. The library, the interface description and the class are neither copied
// nor owned.
TypeDescription::TypeDescription(TypeLibrary& library, uint32_t index, const InterfaceDescription& interface,
                                 const ServedClass* coclass)
    : library_(library), index_(index), interface_(interface), coclass_(coclass) {}

// Answers only IUnknown and ITypeInfo. The AddRef lands on the library's count.
HRESULT TypeDescription::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = iid == IID_IUnknown || iid == IID_ITypeInfo ? static_cast<ITypeInfo*>(this) : nullptr;
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Both counts go to the library, so holding any description keeps its library alive.
ULONG TypeDescription::AddRef() { return library_.AddRef(); }
ULONG TypeDescription::Release() { return library_.Release(); }

// A class description lists nothing of its own. Callers reach the members through its interface's
// description.
std::span<const Member> TypeDescription::members() const {
    return coclass_ ? std::span<const Member>() : interface_.members();
}

// DISPIDs here are 1-based positions in members(). An id names an entry only when dispid_of maps
// that entry's name back to the same id. Other ids yield null, including those of an entry whose
// name an earlier entry already claimed.
const Member* TypeDescription::named_member(MEMBERID id) const {
    const std::span<const Member> all = members();
    if (id < 1 || std::size_t(id) > all.size()) return nullptr;
    const Member& first = all[std::size_t(id - 1)];
    return dispid_of(all, first.name) == id ? &first : nullptr;
}

// The caller frees the result with ReleaseTypeAttr, which deletes it.
HRESULT TypeDescription::GetTypeAttr(TYPEATTR** attr) {
    if (!attr) return E_INVALIDARG;
    auto* a = new TYPEATTR{};
    a->guid = guid();
    a->lcid = 0;
    a->memidConstructor = MEMBERID_NIL;
    a->memidDestructor = MEMBERID_NIL;
    a->typekind = kind();
    a->wMajorVerNum = library_.description().major;
    a->wMinorVerNum = library_.description().minor;
    a->cbAlignment = alignof(void*);
    // A class reports one implemented interface and can be created. An interface reports its
    // members as functions and is flagged dual and dispatchable.
    if (coclass_) {
        a->cImplTypes = 1;
        a->wTypeFlags = TYPEFLAG_FCANCREATE;
    } else {
        a->cbSizeInstance = sizeof(void*);
        a->cFuncs = uint16_t(members().size());
        a->cbSizeVft = 7 * sizeof(void*);  // IDispatch's table; the dual members follow it
        a->wTypeFlags = uint16_t(interface_.type_flags | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE |
                                 TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE);
    }
    *attr = a;
    return S_OK;
}

void TypeDescription::ReleaseTypeAttr(TYPEATTR* attr) { delete attr; }

// index counts from 0 over members(), unlike the 1-based DISPIDs. A class has no members, so every
// index fails.
HRESULT TypeDescription::GetFuncDesc(uint32_t index, FUNCDESC** desc) {
    if (!desc) return E_INVALIDARG;
    *desc = nullptr;
    if (index >= members().size()) return TYPE_E_ELEMENTNOTFOUND;
    *desc = make_func_desc(library_, members(), index);
    return S_OK;
}

void TypeDescription::ReleaseFuncDesc(FUNCDESC* desc) { free_func_desc(desc); }

HRESULT TypeDescription::GetVarDesc(uint32_t, VARDESC** desc) {
    if (!desc) return E_INVALIDARG;
    *desc = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;  // no type here has variables
}

void TypeDescription::ReleaseVarDesc(VARDESC*) {}

// Writes the member's name, then its argument names, up to max_names.
HRESULT TypeDescription::GetNames(MEMBERID id, BSTR* names, uint32_t max_names, uint32_t* count) {
    if (!names || !count) return E_INVALIDARG;
    *count = 0;
    const Member* m = named_member(id);
    if (!m) return TYPE_E_ELEMENTNOTFOUND;
    // A property's accessors carry no argument names; its method entry is its only one.
    uint32_t written = 0;
    auto add = [&](std::string_view text) {
        // Names past max_names are dropped without error. Empty names are skipped rather than
        // written as empty strings.
        if (written >= max_names || text.empty()) return S_OK;
        if (!(names[written] = make_bstr(text))) return E_OUTOFMEMORY;
        ++written;
        return S_OK;
    };
    HRESULT hr = add(m->name);
    for (uint32_t i = 0; SUCCEEDED(hr) && i < m->arguments; ++i) hr = add(m->argument_names[i]);
    // On failure the strings already written are freed, and *count stays 0.
    if (FAILED(hr)) {
        while (written > 0) SysFreeString(names[--written]);
        return hr;
    }
    *count = written;
    return S_OK;
}

HRESULT TypeDescription::GetRefTypeOfImplType(uint32_t index, HREFTYPE* type) {
    if (!type) return E_INVALIDARG;
    // Only a class's index 0 has a reference: the position of its interface's description in the
    // library.
    const std::optional<HREFTYPE> found = coclass_ && index == 0 ? library_.index_of(interface_.iid) : std::nullopt;
    if (!found) return TYPE_E_ELEMENTNOTFOUND;
    *type = *found;
    return S_OK;
}

HRESULT TypeDescription::GetImplTypeFlags(uint32_t index, int32_t* flags) {
    if (!flags) return E_INVALIDARG;
    if (!coclass_ || index != 0) return TYPE_E_ELEMENTNOTFOUND;
    *flags = IMPLTYPEFLAG_FDEFAULT;
    return S_OK;
}

HRESULT TypeDescription::GetIDsOfNames(OLECHAR** names, uint32_t count, MEMBERID* ids) {
    return dispatch_ids_of_names(members(), names, count, ids);
}

HRESULT TypeDescription::Invoke(void* instance, MEMBERID id, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                                EXCEPINFO* exception, uint32_t* bad_argument) {
    // Only an interface description invokes. The call goes to the object's own IDispatch::Invoke
    // with IID_NULL and locale 0.
    if (coclass_) return TYPE_E_WRONGTYPEKIND;
    if (!instance) return E_INVALIDARG;
    // An interface pointer of a dispatched type is its object's IDispatch.
    return static_cast<IDispatch*>(instance)->Invoke(id, IID_NULL, 0, flags, params, result, exception, bad_argument);
}

HRESULT TypeDescription::GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc, uint32_t* help_context,
                                          BSTR* help_file) {
    std::string_view found;
    // MEMBERID_NIL asks for the type's own name. Any other id must name a member.
    if (id == MEMBERID_NIL)
        found = this->name();
    else if (const Member* m = named_member(id))
        found = m->name;
    else
        return TYPE_E_ELEMENTNOTFOUND;
    if (doc) *doc = nullptr;  // no help strings or help file
    if (help_context) *help_context = 0;
    if (help_file) *help_file = nullptr;
    // text_out ignores a null `name`, so a caller may ask for the other outputs alone.
    return text_out(name, found);
}

HRESULT TypeDescription::GetDllEntry(MEMBERID, INVOKEKIND, BSTR* dll, BSTR* name, uint16_t* ordinal) {
    if (dll) *dll = nullptr;
    if (name) *name = nullptr;
    if (ordinal) *ordinal = 0;
    return TYPE_E_BADMODULEKIND;
}

HRESULT TypeDescription::AddressOfMember(MEMBERID, INVOKEKIND, void** address) {
    if (address) *address = nullptr;
    return TYPE_E_BADMODULEKIND;
}

// The HREFTYPE is used as a library index, which matches what GetRefTypeOfImplType hands out. The
// AddRef lands on the shared library count.
HRESULT TypeDescription::GetRefTypeInfo(HREFTYPE type, ITypeInfo** info) {
    if (!info) return E_INVALIDARG;
    *info = nullptr;
    TypeDescription* found = library_.type(type);
    if (!found) return TYPE_E_ELEMENTNOTFOUND;
    found->AddRef();
    *info = found;
    return S_OK;
}

// Creates through the class's CLSID, in-process only. outer and iid pass through unchanged.
HRESULT TypeDescription::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (!coclass_) return TYPE_E_WRONGTYPEKIND;
    return CoCreateInstance(coclass_->clsid, outer, CLSCTX_INPROC_SERVER, iid, object);
}

HRESULT TypeDescription::GetTypeComp(ITypeComp** comp) {
    if (comp) *comp = nullptr;
    return E_NOTIMPL;
}

HRESULT TypeDescription::GetMops(MEMBERID, BSTR* mops) {
    if (mops) *mops = nullptr;
    return E_NOTIMPL;
}

// Both outputs are optional, and the library is AddRef'd only when it is returned. index is this
// description's position in the library.
HRESULT TypeDescription::GetContainingTypeLib(ITypeLib** library, uint32_t* index) {
    if (library) {
        library_.AddRef();
        *library = &library_;
    }
    if (index) *index = index_;
    return S_OK;
}

}  // namespace vela::com::detail
