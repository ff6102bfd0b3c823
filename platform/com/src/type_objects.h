#pragma once
// The objects behind ITypeLib and ITypeInfo. A library owns its type descriptions, which share
// its reference count: a description held keeps its library, and the server, alive.

#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "vela/com/type_library.h"

namespace vela::com::detail {

class TypeLibrary;

// One type of a library: a dispatched interface, or a class with its default interface.
class TypeDescription final : public ITypeInfo {
public:
    TypeDescription(TypeLibrary& library, uint32_t index, const InterfaceDescription& interface,
                    const ServedClass* coclass);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetTypeAttr(TYPEATTR** attr) override;
    HRESULT GetTypeComp(ITypeComp** comp) override;
    HRESULT GetFuncDesc(uint32_t index, FUNCDESC** desc) override;
    HRESULT GetVarDesc(uint32_t index, VARDESC** desc) override;
    HRESULT GetNames(MEMBERID id, BSTR* names, uint32_t max_names, uint32_t* count) override;
    HRESULT GetRefTypeOfImplType(uint32_t index, HREFTYPE* type) override;
    HRESULT GetImplTypeFlags(uint32_t index, int32_t* flags) override;
    HRESULT GetIDsOfNames(OLECHAR** names, uint32_t count, MEMBERID* ids) override;
    HRESULT Invoke(void* instance, MEMBERID id, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, uint32_t* bad_argument) override;
    HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc, uint32_t* help_context, BSTR* help_file) override;
    HRESULT GetDllEntry(MEMBERID id, INVOKEKIND kind, BSTR* dll, BSTR* name, uint16_t* ordinal) override;
    HRESULT GetRefTypeInfo(HREFTYPE type, ITypeInfo** info) override;
    HRESULT AddressOfMember(MEMBERID id, INVOKEKIND kind, void** address) override;
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT GetMops(MEMBERID id, BSTR* mops) override;
    HRESULT GetContainingTypeLib(ITypeLib** library, uint32_t* index) override;
    void ReleaseTypeAttr(TYPEATTR* attr) override;
    void ReleaseFuncDesc(FUNCDESC* desc) override;
    void ReleaseVarDesc(VARDESC* desc) override;

    TYPEKIND kind() const { return coclass_ ? TKIND_COCLASS : TKIND_DISPATCH; }
    const GUID& guid() const { return coclass_ ? coclass_->clsid : interface_.iid; }
    std::string_view name() const { return coclass_ ? coclass_->name : interface_.name; }
    // The members a client can call; none for a class.
    std::span<const Member> members() const;
    // The entry that carries the names of DISPID `id`: its method, or its property's first accessor.
    const Member* named_member(MEMBERID id) const;

private:
    TypeLibrary& library_;
    uint32_t index_;
    const InterfaceDescription& interface_;
    const ServedClass* coclass_;
};

class TypeLibrary final : public ITypeLib {
public:
    TypeLibrary(const TypeLibraryDescription& description, ServerCounts& counts);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;

    uint32_t GetTypeInfoCount() override { return uint32_t(types_.size()); }
    HRESULT GetTypeInfo(uint32_t index, ITypeInfo** info) override;
    HRESULT GetTypeInfoType(uint32_t index, TYPEKIND* kind) override;
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override;
    HRESULT GetLibAttr(TLIBATTR** attr) override;
    HRESULT GetTypeComp(ITypeComp** comp) override;
    HRESULT GetDocumentation(int32_t index, BSTR* name, BSTR* doc, uint32_t* help_context, BSTR* help_file) override;
    HRESULT IsName(OLECHAR* name, uint32_t hash, BOOL* found) override;
    HRESULT FindName(OLECHAR* name, uint32_t hash, ITypeInfo** infos, MEMBERID* ids, uint16_t* found) override;
    void ReleaseTLibAttr(TLIBATTR* attr) override;

    const TypeLibraryDescription& description() const { return description_; }
    TypeDescription* type(uint32_t index) const { return index < types_.size() ? types_[index].get() : nullptr; }
    std::optional<HREFTYPE> index_of(const GUID& guid) const;

private:
    ~TypeLibrary();

    const TypeLibraryDescription& description_;
    ServerCounts& counts_;
    std::vector<std::unique_ptr<TypeDescription>> types_;
    std::atomic<ULONG> references_{0};
};

// A member's FUNCDESC in one block, which free_func_desc gives back.
FUNCDESC* make_func_desc(const TypeLibrary& library, std::span<const Member> members, std::size_t index);
void free_func_desc(FUNCDESC* desc);

// Writes `text` into `out` (when not null): S_OK, or E_OUTOFMEMORY.
HRESULT text_out(BSTR* out, std::string_view text);

}  // namespace vela::com::detail
