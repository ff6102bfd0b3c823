// ITypeLib over a server's description, and what registration writes for it.
#include <algorithm>
#include <string>

#include "type_objects.h"
#include "vela/com/bstr.h"

namespace vela::com {
namespace detail {
namespace {

// Converts the UTF-8 name to UTF-16 and folds only ASCII letters. Lengths must match, so "Foo"
// matches "foo" but not "Foo ".
bool same_name(std::u16string_view a, std::string_view b) {
    const std::u16string wide = to_utf16(b);
    return std::equal(a.begin(), a.end(), wide.begin(), wide.end(), [](char16_t x, char16_t y) {
        auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
        return fold(x) == fold(y);
    });
}

// Writes `found` over `name`, which has its length, so the caller sees the name's own case.
void take_case(OLECHAR* name, std::string_view found) {
    // The caller has already matched the name with same_name, so the converted text is exactly as
    // long as `name`.
    const std::u16string wide = to_utf16(found);
    std::copy(wide.begin(), wide.end(), name);
}

}  // namespace

// A null `out` is accepted, and no string is made.
HRESULT text_out(BSTR* out, std::string_view text) {
    if (!out) return S_OK;
    *out = make_bstr(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

TypeLibrary::TypeLibrary(const TypeLibraryDescription& description, ServerCounts& counts)
    : description_(description), counts_(counts) {
    // Counts the library as a live object of the server. The destructor undoes this.
    ++counts_.objects;
    for (const ServedClass& c : description.classes) {
        const bool described = std::any_of(types_.begin(), types_.end(),
                                           [&](const auto& t) { return t->guid() == c.interface.iid; });
        auto add = [&](const ServedClass* coclass) {
            types_.push_back(std::make_unique<TypeDescription>(*this, uint32_t(types_.size()), c.interface, coclass));
        };
        if (!described) add(nullptr);
        add(&c);
    }
}

TypeLibrary::~TypeLibrary() { --counts_.objects; }

HRESULT TypeLibrary::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = iid == IID_IUnknown || iid == IID_ITypeLib ? static_cast<ITypeLib*>(this) : nullptr;
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG TypeLibrary::Release() {
    // Deletes the library at zero. Descriptions forward their counts here, so they are freed with
    // it.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

// A linear search that returns the first position whose GUID matches.
std::optional<HREFTYPE> TypeLibrary::index_of(const GUID& guid) const {
    for (std::size_t i = 0; i < types_.size(); ++i)
        if (types_[i]->guid() == guid) return HREFTYPE(i);
    return std::nullopt;
}

// The returned description shares the library's count, so the library's AddRef is the reference
// handed out.
HRESULT TypeLibrary::GetTypeInfo(uint32_t index, ITypeInfo** info) {
    if (!info) return E_INVALIDARG;
    *info = type(index);
    if (!*info) return TYPE_E_ELEMENTNOTFOUND;
    AddRef();
    return S_OK;
}

HRESULT TypeLibrary::GetTypeInfoType(uint32_t index, TYPEKIND* kind) {
    if (!kind) return E_INVALIDARG;
    if (!type(index)) return TYPE_E_ELEMENTNOTFOUND;
    *kind = type(index)->kind();
    return S_OK;
}

HRESULT TypeLibrary::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) {
    if (!info) return E_INVALIDARG;
    *info = nullptr;
    const std::optional<HREFTYPE> found = index_of(guid);
    return found ? GetTypeInfo(*found, info) : TYPE_E_ELEMENTNOTFOUND;
}

// The caller frees the result with ReleaseTLibAttr. The system kind follows pointer size.
HRESULT TypeLibrary::GetLibAttr(TLIBATTR** attr) {
    if (!attr) return E_INVALIDARG;
    *attr = new TLIBATTR{description_.libid, 0, sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32, description_.major,
                         description_.minor, 0};
    return S_OK;
}

void TypeLibrary::ReleaseTLibAttr(TLIBATTR* attr) { delete attr; }

HRESULT TypeLibrary::GetTypeComp(ITypeComp** comp) {
    if (comp) *comp = nullptr;
    return E_NOTIMPL;
}

HRESULT TypeLibrary::GetDocumentation(int32_t index, BSTR* name, BSTR* doc, uint32_t* help_context,
                                      BSTR* help_file) {
    // Index -1 names the library itself. Other indexes give that type's own name through its
    // description.
    if (index == -1) {
        if (doc) *doc = nullptr;
        if (help_context) *help_context = 0;
        if (help_file) *help_file = nullptr;  // locale neutral, without a help file
        return text_out(name, description_.name);
    }
    TypeDescription* t = index < 0 ? nullptr : type(uint32_t(index));
    return t ? t->GetDocumentation(MEMBERID_NIL, name, doc, help_context, help_file) : TYPE_E_ELEMENTNOTFOUND;
}

// Asks FindName for at most one match, only to learn whether any exists, and releases the
// description it returns. As in FindName, `name` is rewritten in the matched spelling.
HRESULT TypeLibrary::IsName(OLECHAR* name, uint32_t, BOOL* found) {
    if (!name || !found) return E_INVALIDARG;
    uint16_t count = 1;
    ITypeInfo* info = nullptr;
    MEMBERID id = 0;
    const HRESULT hr = FindName(name, 0, &info, &id, &count);
    if (FAILED(hr)) return hr;
    if (info) info->Release();
    *found = count > 0;
    return S_OK;
}

// *found comes in as the room in infos and ids and goes out as the number filled. For each type,
// its own name is tried with MEMBERID_NIL, then each member that carries its DISPID's names. Each
// match AddRefs its description and rewrites `name` in place.
HRESULT TypeLibrary::FindName(OLECHAR* name, uint32_t, ITypeInfo** infos, MEMBERID* ids, uint16_t* found) {
    if (!name || !infos || !ids || !found) return E_INVALIDARG;
    const std::u16string_view wanted(name);
    const uint16_t room = *found;
    uint16_t written = 0;
    auto take = [&](TypeDescription& t, MEMBERID id, std::string_view own) {
        // Matches beyond the room are dropped without error.
        if (written >= room || !same_name(wanted, own)) return;
        take_case(name, own);
        t.AddRef();
        infos[written] = &t;
        ids[written++] = id;
    };
    for (const auto& t : types_) {
        take(*t, MEMBERID_NIL, t->name());
        const std::span<const Member> members = t->members();
        for (std::size_t i = 0; i < members.size(); ++i)
            if (dispid_of(members, members[i].name) == MEMBERID(i + 1)) take(*t, MEMBERID(i + 1), members[i].name);
    }
    *found = written;
    return S_OK;
}

}  // namespace detail

// The new library starts with one reference, owned by the caller.
HRESULT create_type_library(const TypeLibraryDescription& description, ServerCounts& counts, ITypeLib** library) {
    if (!library) return E_POINTER;
    auto* made = new detail::TypeLibrary(description, counts);
    made->AddRef();
    *library = made;
    return S_OK;
}

// Builds a fresh library on each call. If the GUID is not found, the Release below destroys it
// again and *info stays null.
HRESULT interface_type_info(const TypeLibraryDescription& library, ServerCounts& counts, REFIID iid,
                            ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    ITypeLib* made = nullptr;
    if (const HRESULT hr = create_type_library(library, counts, &made); FAILED(hr)) return hr;
    const HRESULT hr = made->GetTypeInfoOfGuid(iid, info);
    made->Release();  // the type description holds the library now
    return hr;
}

// Lists each class's interface and CLSID in class order. An interface shared by several classes
// appears once per class.
registry::TypeLibEntry type_library_entry(const TypeLibraryDescription& description, const std::string& server_path) {
    registry::TypeLibEntry entry{description.libid, description.major, description.minor, std::string(description.name),
                                 server_path};
    for (const ServedClass& c : description.classes) {
        entry.interfaces.push_back({c.interface.iid, std::string(c.interface.name)});
        entry.classes.push_back(c.clsid);
    }
    return entry;
}

}  // namespace vela::com
