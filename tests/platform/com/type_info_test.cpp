/*
 * Checks the type information that vela::com builds from member tables, using a small library of
 * this file's own: its interfaces, member tables, served classes and server_type_library. Tests
 * reach an ITypeInfo through a Gadget object's GetTypeInfo, then its containing ITypeLib. They
 * compare function and type attributes, names, DISPIDs, lookup by name, Invoke, unsupported calls
 * and lifetime counting against what the tables imply. A last fixture, on a scratch registry,
 * checks how LoadRegTypeLib fails as the registry entries for the test server's library are filled
 * in step by step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com_test_support.h"
#include "test_server.h"
#include "vela/com/bstr.h"
#include "vela/com/registry.h"
#include "vela/com/type_library.h"

// A small library of this test's own: a hidden interface with every kind of entry, a plain one,
// and an interface that no class of the library serves.
struct _Stranger : IDispatch {
    // No class in kClasses describes _Stranger, so a parameter of this type cannot be shown by
    // name and falls back to plain IDispatch.
    static constexpr IID kIids[] = {vela::com::guid("{5E0B7C21-94D3-4A6F-8B12-C7E3F9A0D415}")};
};

struct _Gadget : IDispatch {
    static constexpr IID kIids[] = {vela::com::guid("{5E0B7C22-94D3-4A6F-8B12-C7E3F9A0D415}")};
    virtual HRESULT put_Level(int16_t value) = 0;
    virtual HRESULT get_Level(int16_t* value) = 0;
    virtual HRESULT Scale(float Factor, uint8_t* Count /*in-out*/, int32_t* result) = 0;
    virtual HRESULT get_Twin(_Gadget** value) = 0;
    virtual HRESULT putref_Twin(_Gadget* value) = 0;
    virtual HRESULT Secret() = 0;
    virtual HRESULT Attach(_Stranger* Peer) = 0;
};

struct _Plain : IDispatch {
    static constexpr IID kIids[] = {vela::com::guid("{5E0B7C23-94D3-4A6F-8B12-C7E3F9A0D415}")};
    virtual HRESULT get_Name(BSTR* value) = 0;
};

namespace vela::com {
template <>
std::span<const Member> members_of<_Gadget>() {
    using I = _Gadget;
    // The member DISPIDs follow this table's order, starting at 1. A put and get pair shares the
    // first one's DISPID and leaves the next number unused. For example, Level is 1 (2 unused),
    // Scale is 3, Twin is 4 (5 unused), Secret is 6 and Attach is 7.
    static constexpr Member table[] = {
        put<&I::put_Level>("Level"),
        get<&I::get_Level>("Level"),
        method_with_result<&I::Scale>("Scale", {"Factor", "Count"}),
        get<&I::get_Twin>("Twin"),
        putref<&I::putref_Twin>("Twin"),
        hidden(method<&I::Secret>("Secret")),
        method<&I::Attach>("Attach", {"Peer"}),
    };
    return table;
}
template <>
std::span<const Member> members_of<_Plain>() {
    static constexpr Member table[] = {get<&_Plain::get_Name>("Name")};
    return table;
}
}  // namespace vela::com

namespace {

using vela::com::ComPtr;

class Gadget final : public vela::com::Dispatched<_Gadget> {
public:
    HRESULT put_Level(int16_t value) override { return level_ = value, S_OK; }
    HRESULT get_Level(int16_t* value) override { return *value = level_, S_OK; }
    HRESULT Scale(float factor, uint8_t* count, int32_t* result) override {
        *result = int32_t(factor * float(*count));
        ++*count;
        return S_OK;
    }
    HRESULT get_Twin(_Gadget** value) override { return *value = nullptr, S_OK; }
    HRESULT putref_Twin(_Gadget*) override { return S_OK; }
    HRESULT Secret() override { return S_OK; }
    HRESULT Attach(_Stranger*) override { return S_OK; }

private:
    int16_t level_ = 0;
};

class Plain final : public vela::com::Dispatched<_Plain> {
public:
    HRESULT get_Name(BSTR* value) override { return *value = vela::com::make_bstr("plain"), S_OK; }
};

constexpr GUID kLibid = vela::com::guid("{5E0B7C20-94D3-4A6F-8B12-C7E3F9A0D415}");
constexpr CLSID kGadgetClass = vela::com::guid("{5E0B7C24-94D3-4A6F-8B12-C7E3F9A0D415}");
constexpr CLSID kPlainClass = vela::com::guid("{5E0B7C25-94D3-4A6F-8B12-C7E3F9A0D415}");

// Each served class gives its CLSID, its name, a factory function and the description of its
// interface; only _Gadget is marked hidden.
constexpr vela::com::ServedClass kClasses[] = {
    {kGadgetClass, "Gadget", vela::com::create_object<Gadget>,
     vela::com::describe<_Gadget>("_Gadget", TYPEFLAG_FHIDDEN)},
    {kPlainClass, "Plain", vela::com::create_object<Plain>, vela::com::describe<_Plain>("_Plain")},
};

}  // namespace

const vela::com::TypeLibraryDescription& vela::com::server_type_library() {
    // The library's version is 1.2, and each interface's attributes must report it.
    static const TypeLibraryDescription library{kLibid, "GadgetLib", 1, 2, kClasses};
    return library;
}

namespace {

// Converts a BSTR to UTF-8 and frees it, so each BSTR handed to it must be owned by the caller and
// not used afterwards.
std::string text(BSTR b) {
    std::string s = vela::com::to_utf8(b);
    SysFreeString(b);
    return s;
}

// Pointers print as "ptr " followed by their pointee, recursively. User-defined types are looked
// up through GetRefTypeInfo and printed by name. Any other type prints as its VARTYPE number.
std::string type_text(ITypeInfo& info, const TYPEDESC& t) {
    if (t.vt == 26) return "ptr " + type_text(info, *t.lptdesc);  // VT_PTR
    if (t.vt != 29) return std::to_string(t.vt);                  // VT_USERDEFINED: by name
    ComPtr<ITypeInfo> referred;
    EXPECT_EQ(info.GetRefTypeInfo(t.hreftype, referred.put()), S_OK);
    BSTR name = nullptr;
    // If the reference cannot be resolved, name stays null and is printed as whatever to_utf8
    // gives for a null BSTR.
    if (referred) referred->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
    return text(name);
}

// "memid invkind (param types/flags) -> result flags", from the FUNCDESC alone.
std::string func_text(ITypeInfo& info, const FUNCDESC& f) {
    std::string s = std::to_string(f.memid) + " " + std::to_string(f.invkind) + " (";
    for (int i = 0; i < f.cParams; ++i)
        s += (i ? ", " : "") + type_text(info, f.lprgelemdescParam[i].tdesc) + "/" +
             std::to_string(f.lprgelemdescParam[i].paramdesc.wParamFlags);
    return s + ") -> " + type_text(info, f.elemdescFunc.tdesc) + " flags " + std::to_string(f.wFuncFlags) +
           " kind " + std::to_string(f.funckind);
}

class TypeDescriptions : public testing::Test {
protected:
    void SetUp() override {
        gadget_ = ComPtr<_Gadget>(new Gadget);
        ASSERT_EQ(gadget_->GetTypeInfo(0, 0, info_.put()), S_OK);
        ASSERT_EQ(info_->GetContainingTypeLib(library_.put(), nullptr), S_OK);
    }
    // Asks for at most max names and converts the first count of them. count starts at 99 so that
    // a call which fails to set it does not pass unnoticed. When a failure is expected, nothing is
    // read from out.
    std::vector<std::string> names(MEMBERID id, uint32_t max, HRESULT expected = S_OK) {
        BSTR out[4] = {};
        uint32_t count = 99;
        EXPECT_EQ(info_->GetNames(id, out, max, &count), expected);
        std::vector<std::string> result;
        for (uint32_t i = 0; i < count && SUCCEEDED(expected); ++i) result.push_back(text(out[i]));
        return result;
    }

    ComPtr<_Gadget> gadget_;
    ComPtr<ITypeInfo> info_;
    ComPtr<ITypeLib> library_;
};

// Each expected line reads as memid, invkind, the parameters as type and flags, the return type,
// the function flags and the function kind. Both Level accessors share DISPID 1, and both Twin
// accessors share DISPID 4.
TEST_F(TypeDescriptions, FuncDescsFollowTheMemberTable) {
    const char* expected[] = {
        "1 4 (2/1) -> 24 flags 0 kind 4",                 // put Level(short)
        "1 2 () -> 2 flags 0 kind 4",                     // get Level: short
        "3 1 (4/1, ptr 17/3) -> 3 flags 0 kind 4",        // Scale(float, unsigned char in-out): long
        "4 2 () -> ptr _Gadget flags 0 kind 4",           // get Twin: _Gadget
        "4 8 (ptr _Gadget/1) -> 24 flags 0 kind 4",       // putref Twin(_Gadget)
        "6 1 () -> 24 flags 64 kind 4",                   // Secret, hidden
        "7 1 (9/1) -> 24 flags 0 kind 4",                 // Attach(IDispatch): not of this library
    };
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info_->GetTypeAttr(&attr), S_OK);
    // cFuncs must equal the member table's seven entries, one FUNCDESC per accessor.
    ASSERT_EQ(attr->cFuncs, std::size(expected));
    for (uint32_t i = 0; i < attr->cFuncs; ++i) {
        FUNCDESC* f = nullptr;
        ASSERT_EQ(info_->GetFuncDesc(i, &f), S_OK);
        EXPECT_EQ(func_text(*info_, *f), expected[i]) << i;
        info_->ReleaseFuncDesc(f);
    }
    info_->ReleaseTypeAttr(attr);
}

TEST_F(TypeDescriptions, AttributesCarryTheInterfaceFlags) {
    struct Case {
        CLSID clsid;
        const char* iid;
        // 0x10 + 0x40 + 0x80 + 0x100 + 0x1000 gives 0x11D0 for the hidden _Gadget, and the same
        // without 0x10 gives 0x11C0 for _Plain.
        uint16_t flags;  // hidden 0x10, dual 0x40, nonextensible 0x80, oleautomation 0x100, dispatchable 0x1000
    } cases[] = {{kGadgetClass, "{5E0B7C22-94D3-4A6F-8B12-C7E3F9A0D415}", 0x11D0},
                 {kPlainClass, "{5E0B7C23-94D3-4A6F-8B12-C7E3F9A0D415}", 0x11C0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iid);
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(library_->GetTypeInfoOfGuid(*vela::com::parse_guid(c.iid), info.put()), S_OK);
        TYPEATTR* attr = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
        EXPECT_EQ(attr->typekind, 4);  // TKIND_DISPATCH
        EXPECT_EQ(attr->wTypeFlags, c.flags);
        // The described interfaces list no base types, because IDispatch itself is not described.
        EXPECT_EQ(attr->cImplTypes, 0);
        EXPECT_EQ(attr->wMajorVerNum, 1);
        EXPECT_EQ(attr->wMinorVerNum, 2);
        info->ReleaseTypeAttr(attr);
    }
    // The library lists each class after its interface.
    ASSERT_EQ(library_->GetTypeInfoCount(), 4u);
    // The library holds four entries, each interface followed by its class; index 4 is out of
    // range.
    const TYPEKIND kinds[] = {TYPEKIND(4), TYPEKIND(5), TYPEKIND(4), TYPEKIND(5)};
    const char* names[] = {"_Gadget", "Gadget", "_Plain", "Plain"};
    for (uint32_t i = 0; i < 4; ++i) {
        TYPEKIND kind{};
        BSTR name = nullptr;
        ASSERT_EQ(library_->GetTypeInfoType(i, &kind), S_OK);
        ASSERT_EQ(library_->GetDocumentation(int32_t(i), &name, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(kind, kinds[i]);
        EXPECT_EQ(text(name), names[i]);
    }
    TYPEKIND kind{};
    EXPECT_EQ(library_->GetTypeInfoType(4, &kind), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(library_->GetDocumentation(4, nullptr, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeDescriptions, NamesAndIdentifiersOfMembers) {
    // Names for a method are the method's name followed by its parameters, cut to the requested
    // maximum: a maximum of 2 drops Count.
    EXPECT_EQ(names(3, 4), (std::vector<std::string>{"Scale", "Factor", "Count"}));
    EXPECT_EQ(names(3, 2), (std::vector<std::string>{"Scale", "Factor"}));
    EXPECT_EQ(names(1, 4), (std::vector<std::string>{"Level"}));
    // DISPID 2 is the place the Level pair leaves unused, so it names nothing.
    names(2, 4, TYPE_E_ELEMENTNOTFOUND);  // a second accessor's place is no DISPID
    names(99, 4, TYPE_E_ELEMENTNOTFOUND);
    OLECHAR scale[] = u"SCALE";
    OLECHAR* wanted[] = {scale};
    MEMBERID id = 0;
    // Name lookup ignores case: "SCALE" finds Scale's DISPID 3.
    EXPECT_EQ(info_->GetIDsOfNames(wanted, 1, &id), S_OK);
    EXPECT_EQ(id, 3);
    // doc starts non-null so the test can see GetDocumentation write null, since members carry no
    // documentation string.
    BSTR name = nullptr, doc = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(info_->GetDocumentation(6, &name, &doc, nullptr, nullptr), S_OK);
    EXPECT_EQ(text(name), "Secret");
    EXPECT_EQ(doc, nullptr);
    // DISPID 5 is the place the Twin pair leaves unused.
    EXPECT_EQ(info_->GetDocumentation(5, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeDescriptions, LibraryFindsNamesInTheirOwnCase) {
    OLECHAR level[] = u"LEVEL";
    BOOL found = 0;
    // IsName and FindName rewrite the caller's buffer into the stored spelling, which the
    // u16string checks confirm.
    ASSERT_EQ(library_->IsName(level, 0, &found), S_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(std::u16string(level), u"Level");
    OLECHAR none[] = u"Levels";
    ASSERT_EQ(library_->IsName(none, 0, &found), S_OK);
    EXPECT_FALSE(found);

    OLECHAR gadget[] = u"gadget";
    ITypeInfo* infos[2] = {};
    MEMBERID ids[2] = {};
    uint16_t count = 2;
    // "gadget" matches the Gadget class, not the _Gadget interface. The returned ITypeInfo carries
    // a reference the caller must release.
    ASSERT_EQ(library_->FindName(gadget, 0, infos, ids, &count), S_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], MEMBERID_NIL);  // the class itself
    EXPECT_EQ(std::u16string(gadget), u"Gadget");
    infos[0]->Release();
}

TEST_F(TypeDescriptions, InvokeDelegatesToTheObjectsDispatch) {
    uint8_t count = 4;
    // DISPPARAMS lists arguments last to first, so Count comes at index 0 and Factor at index 1.
    VARIANT args[2];  // reverse order: Count by reference, then Factor
    VariantInit(&args[0]);
    args[0].vt = VT_BYREF | VT_UI1;
    args[0].pbVal = &count;
    VariantInit(&args[1]);
    args[1].vt = VT_R4;
    args[1].fltVal = 2.5f;
    DISPPARAMS params{args, nullptr, 2, 0};
    VARIANT result;
    VariantInit(&result);
    // DISPID 3 is Scale: 2.5 times 4 gives VT_I4 10 in result, and the by-reference count comes
    // back as 5.
    ASSERT_EQ(info_->Invoke(gadget_.get(), 3, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 10);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(info_->Invoke(gadget_.get(), 42, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
}

// What has nothing to describe says so; what is not offered says E_NOTIMPL.
TEST_F(TypeDescriptions, UnsupportedMembersFailHonestly) {
    // The class's ITypeInfo is fetched to show that Invoke on a class description is refused by
    // type kind.
    ComPtr<ITypeInfo> coclass;
    ASSERT_EQ(library_->GetTypeInfoOfGuid(kGadgetClass, coclass.put()), S_OK);
    ITypeComp* comp = nullptr;
    VARDESC* var = nullptr;
    BSTR text_out = nullptr;
    void* address = nullptr;
    EXPECT_EQ(info_->GetTypeComp(&comp), E_NOTIMPL);
    EXPECT_EQ(library_->GetTypeComp(&comp), E_NOTIMPL);
    EXPECT_EQ(info_->GetMops(1, &text_out), E_NOTIMPL);
    EXPECT_EQ(info_->GetVarDesc(0, &var), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(info_->GetDllEntry(1, INVOKE_FUNC, &text_out, nullptr, nullptr), TYPE_E_BADMODULEKIND);
    EXPECT_EQ(info_->AddressOfMember(1, INVOKE_FUNC, &address), TYPE_E_BADMODULEKIND);
    // CreateInstance is refused on an interface description.
    EXPECT_EQ(info_->CreateInstance(nullptr, vela::com::IID_IUnknown, &address), TYPE_E_WRONGTYPEKIND);
    EXPECT_EQ(coclass->Invoke(gadget_.get(), 1, DISPATCH_PROPERTYGET, nullptr, nullptr, nullptr, nullptr),
              TYPE_E_WRONGTYPEKIND);
    HREFTYPE ref = 0;
    EXPECT_EQ(info_->GetRefTypeOfImplType(0, &ref), TYPE_E_ELEMENTNOTFOUND);  // IDispatch is not described
    // Each out parameter stays null after the failed calls.
    EXPECT_EQ(comp, nullptr);
    EXPECT_EQ(var, nullptr);
    EXPECT_EQ(text_out, nullptr);
    EXPECT_EQ(address, nullptr);
}

// A type description held keeps its library, and the server, alive.
TEST_F(TypeDescriptions, HeldDescriptionsCountAsLiveObjects) {
    // Taken as a baseline, because the fixture's own info_ and library_ are already counted.
    const long before = vela::com::server_counts.objects;
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(gadget_->GetTypeInfo(0, 0, info.put()), S_OK);
    // Holding only the ITypeInfo raises the count by one.
    EXPECT_EQ(vela::com::server_counts.objects, before + 1);
    ComPtr<ITypeLib> library;
    ASSERT_EQ(info->GetContainingTypeLib(library.put(), nullptr), S_OK);
    info.reset();
    // Once info is released, the library it handed out still holds the count at one above the
    // baseline.
    EXPECT_EQ(vela::com::server_counts.objects, before + 1);
    EXPECT_EQ(library->GetTypeInfoCount(), 4u);
    library.reset();
    // Releasing the library, the last holder, brings the count back to the baseline.
    EXPECT_EQ(vela::com::server_counts.objects, before);
}

class LoadingTypeLibraries : public vela::com_test::ScratchRegistry {};

TEST_F(LoadingTypeLibraries, FailuresTellWhatIsMissing) {
    namespace registry = vela::com::registry;
    const GUID libid = vela::test_server::kLibid;
    // The out pointer starts non-null so the test can see a failed load clear it.
    ITypeLib* library = reinterpret_cast<ITypeLib*>(1);
    EXPECT_EQ(LoadRegTypeLib(libid, 1, 0, 0, &library), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(library, nullptr);
    EXPECT_EQ(LoadRegTypeLib(libid, 1, 0, 0, nullptr), E_INVALIDARG);

    // This is the key for the test server's kLibid at version 1.0. A default value alone, without
    // a file subkey, still counts as not registered.
    const std::string version = "TypeLib\\{0C7E9A55-3B1D-4F2A-8E6C-71D4B9A2F308}\\1.0";
    ASSERT_EQ(registry::set_value(version, "", "no file named"), S_OK);
    EXPECT_EQ(LoadRegTypeLib(libid, 1, 0, 0, &library), TYPE_E_LIBNOTREGISTERED);

    // A file entry under 0\linux that cannot be opened gives a different error, and
    // error_description names the file.
    ASSERT_EQ(registry::set_value(version + "\\0\\linux", "", "/nonexistent/libnothing.so"), S_OK);
    EXPECT_EQ(LoadRegTypeLib(libid, 1, 0, 0, &library), TYPE_E_CANTLOADLIBRARY);
    EXPECT_NE(vela::com::error_description().find("/nonexistent/libnothing.so"), std::string::npos);

    // The test server registers its library's file, but hands over no type library.
    const std::string folder = vela::com_test::binary_folder();
    // Registering the test server writes a real file path for the library, so loading now gets as
    // far as the library file itself.
    const auto run = vela::com_test::run_program(folder + "/regsvr", {folder + "/" + vela::test_server::kFileName});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    // The server exports no DllGetTypeLib, so the load fails and names that entry point.
    EXPECT_EQ(LoadRegTypeLib(libid, 1, 0, 0, &library), TYPE_E_CANTLOADLIBRARY);
    EXPECT_NE(vela::com::error_description().find("DllGetTypeLib"), std::string::npos);
    EXPECT_EQ(library, nullptr);
}

}  // namespace
