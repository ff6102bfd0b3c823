/*
 * Checks the type information the VelaCom classes publish against a member table written out by
 * hand. kInterfaces lists, for each class, its ProgID, CLSID, class name, dispatch interface IID
 * and name, and the rows of its members. expand turns those rows into the expected function-table
 * signatures and DISPIDs, and render rebuilds the same text from each FUNCDESC so the two compare
 * as strings. Further tests cover the registered type library by version, Invoke through a type
 * description, registration into the file named by VELA_COM_REGISTRY, and the velacom-members
 * command-line tool.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "surface_fixture.h"
#include "vela/com/bstr.h"
#include "vela/com/registry.h"
#include "vela/com/typeinfo.h"

namespace {

using vela::com::ComPtr;
using vela::test::LibrarySurface;

// One row of a published member table: the member, its accessors ("put, get", "get, set by
// reference", "get", or "method" with its parameters after a colon) and its type or result.
struct Row {
    const char* member;
    const char* accessors;
    // A result or property type spelled the way type_name prints it, or "none" for a method with
    // no result.
    const char* type;
};
// One published class with its default dispatch interface. Its rows give that interface's members
// in function-table order.
struct PublishedInterface {
    const char* progid;
    const char* clsid;
    const char* class_name;
    const char* iid;
    const char* name;
    // Row order matters, because expand derives each DISPID from the position of the row's first
    // entry.
    std::vector<Row> rows;
};

// Shared by the status and control registers, whose interfaces publish the same single Value
// property.
const std::vector<Row> kValueRegister = {{"Value", "put, get", "unsigned char"}};

// Ten classes, matching the twenty type descriptions counted in RegisteredLibraryLoadsByVersion
// and the ten Interface keys that registration writes.
const PublishedInterface kInterfaces[] = {
    {"VelaCom.VelaComPort", "{3A5C10E2-7D21-4E8A-9B36-5F0C2A81D947}", "VelaComPort",
     "{3A5C10E1-7D21-4E8A-9B36-5F0C2A81D947}", "_VelaComPort",
     {{"PrinterPort", "get, set by reference", "_PrinterPort"},
      {"USB", "get, set by reference", "_USB"},
      {"SMBus", "get, set by reference", "_SMBus"},
      {"PortType", "put, get", "short"}}},
    {"VelaCom.PrinterPort", "{3A5C10E0-7D21-4E8A-9B36-5F0C2A81D947}", "PrinterPort",
     "{C4E2907C-1B7F-4C93-A2D5-7E4061B3F829}", "_PrinterPort",
     {{"EEPROM", "get, set by reference", "_EEPROM"},
      {"DeviceAddress", "put, get", "unsigned char"},
      {"DataInverted", "put, get", "VARIANT_BOOL"},
      {"PortAddress", "put, get", "short"},
      {"SMBusProtocall", "get, set by reference", "_SMBusProtocall"},
      {"DataPort", "get, set by reference", "_DataPort"},
      {"StatusPort", "get, set by reference", "_StatusPort"},
      {"ControlPort", "get, set by reference", "_ControlPort"},
      {"PrinterPortsDetected", "get", "unsigned char"},
      {"PortAddressIndex", "put, get", "unsigned char"}}},
    {"VelaCom.SMBusProtocall", "{3A5C10DE-7D21-4E8A-9B36-5F0C2A81D947}", "SMBusProtocall",
     "{C4E2907B-1B7F-4C93-A2D5-7E4061B3F829}", "_SMBusProtocall",
     {{"Delay", "put, get", "float"},
      {"RepeatedStart", "put, get", "VARIANT_BOOL"},
      {"Portin", "method: CurrentPortAddress short", "unsigned char"},
      {"Portout", "method: CurrentPortAddress short, Value unsigned char", "none"},
      {"AddressPointer", "put, get", "unsigned char"},
      {"BitsToStayHigh", "put, get", "unsigned char"},
      {"TotalSpeed", "put, get", "short"},
      {"ThereWasNoAck", "put, get", "VARIANT_BOOL"},
      {"PortAddress", "put, get", "short"},
      {"DeviceAddress", "put, get", "unsigned char"},
      {"DataInverted", "put, get", "VARIANT_BOOL"},
      {"CheckForAck", "put, get", "VARIANT_BOOL"},
      {"OrBits", "put, get", "unsigned char"},
      {"Ack", "method", "none"},
      {"PortRead", "method: DeviceAddress unsigned char, AddressPointer unsigned char", "unsigned char"},
      {"NAck", "method", "none"},
      {"PortWrite",
       "method: DeviceAddress unsigned char, AddressPointer unsigned char in-out, Data unsigned char in-out", "none"},
      {"PreStart", "method", "none"},
      {"ReadData", "method", "unsigned char"},
      {"StartBit", "method", "none"},
      {"StopBit", "method", "none"},
      {"WriteData", "method: Data unsigned char in-out", "none"},
      {"Detect", "method: port short", "short"},
      {"RelativeDelayOn", "put, get", "VARIANT_BOOL"},
      {"FrameDelay", "put, get", "float"}}},
    {"VelaCom.SMBus", "{3A5C10D2-7D21-4E8A-9B36-5F0C2A81D947}", "SMBus", "{C4E2907D-1B7F-4C93-A2D5-7E4061B3F829}",
     "_SMBus",
     {{"PortWrite", "method: DeviceAddress unsigned char, AddressPointer unsigned char, Value unsigned char", "none"},
      {"PortRead", "method: DeviceAddress unsigned char, AddressPointer unsigned char", "unsigned char"},
      {"SMBusBaseAddress", "put, get", "long"},
      {"DeviceAddress", "put, get", "unsigned char"},
      {"FrameDelay", "put, get", "float"}}},
    {"VelaCom.EEPROM", "{3A5C10D6-7D21-4E8A-9B36-5F0C2A81D947}", "EEPROM", "{C4E2907A-1B7F-4C93-A2D5-7E4061B3F829}",
     "_EEPROM",
     {{"SetAddress", "method: HighByte unsigned char, LowByte unsigned char", "none"},
      {"BlockRead", "method: HighByte unsigned char, LowByte unsigned char", "VARIANT"},
      {"BlockWrite",
       "method: HighByte unsigned char, LowByte unsigned char, ByteCount unsigned char in-out, Data VARIANT in-out",
       "none"},
      {"ReadByte", "method: HighByte unsigned char, LowByte unsigned char", "unsigned char"},
      {"WriteByte", "method: HighByte unsigned char, LowByte unsigned char, Data unsigned char", "none"},
      {"PageErase", "method: CommandByte unsigned char, HighByte unsigned char, LowByte unsigned char",
       "VARIANT_BOOL"},
      {"DeviceAddress", "put, get", "unsigned char"},
      {"SetEEPROMAddress", "method: HighByte unsigned char, LowByte unsigned char", "none"},
      {"Portin", "method: CurrentPortAddress short", "short"},
      {"Portout", "method: CurrentPortAddress short, Value short", "none"},
      {"DataInverted", "put, get", "VARIANT_BOOL"},
      {"FrameDelay", "put, get", "float"},
      {"Delay", "put, get", "short"},
      {"RelativeDelayOn", "put, get", "VARIANT_BOOL"}}},
    {"VelaCom.USB", "{3A5C10D4-7D21-4E8A-9B36-5F0C2A81D947}", "USB", "{3A5C10D3-7D21-4E8A-9B36-5F0C2A81D947}", "_USB",
     {{"OpenUSBPort", "method", "none"}, {"CloseUSBPort", "method", "none"}}},
    {"VelaCom.DataPort", "{3A5C10D8-7D21-4E8A-9B36-5F0C2A81D947}", "DataPort",
     "{3A5C10D7-7D21-4E8A-9B36-5F0C2A81D947}", "_DataPort",
     {{"EEPROM", "get, set by reference", "_EEPROM"}, {"Value", "put, get", "unsigned char"}}},
    {"VelaCom.StatusPort", "{3A5C10DA-7D21-4E8A-9B36-5F0C2A81D947}", "StatusPort",
     "{3A5C10D9-7D21-4E8A-9B36-5F0C2A81D947}", "_StatusPort", kValueRegister},
    {"VelaCom.ControlPort", "{3A5C10DC-7D21-4E8A-9B36-5F0C2A81D947}", "ControlPort",
     "{3A5C10DB-7D21-4E8A-9B36-5F0C2A81D947}", "_ControlPort", kValueRegister},
    {"VelaCom.I2CBus", "{8AEB4BC4-6E12-4927-A4CA-ECFDA50E1F0D}", "I2CBus", "{5AAF7BCC-0BA7-41E0-8548-09D797977378}",
     "_I2CBus",
     {{"AdapterCount", "get", "short"},
      {"AdapterNumber", "method: Index short", "long"},
      {"AdapterName", "method: Index short", "BSTR"},
      {"AdapterKind", "method: Index short", "short"},
      {"AdapterFunctionality", "method: Index short", "long"},
      {"BusNumber", "put, get", "long"},
      {"PortRead", "method: DeviceAddress unsigned char, AddressPointer unsigned char", "unsigned char"},
      {"PortWrite", "method: DeviceAddress unsigned char, AddressPointer unsigned char, Value unsigned char", "none"}}},
};

// The same library GUID appears spelled out in the TypeLib key path of the registration test.
constexpr const char* kLibid = "{E81F4A62-2C95-4B0E-93D7-0A6C5E1F8B34}";

// A string that fails to parse marks the test failed and yields a value-initialized GUID, so the
// caller's comparison fails as well.
GUID published(const char* text) {
    const auto parsed = vela::com::parse_guid(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(GUID{});
}

// A function-table entry as the rows describe it, with the DISPID the dispatch gives: the
// position of the member's first accessor.
struct Expected {
    std::string signature;
    DISPID id;
};

// Each row yields one entry per accessor, all sharing one DISPID equal to the count of entries
// before the row plus one. For _VelaComPort, PrinterPort takes entries 1 and 2 with DISPID 1, USB
// DISPID 3, SMBus DISPID 5 and PortType DISPID 7.
std::vector<Expected> expand(const std::vector<Row>& rows) {
    std::vector<Expected> out;
    for (const Row& r : rows) {
        const DISPID id = DISPID(out.size() + 1);
        const std::string name = r.member, type = r.type, accessors = r.accessors;
        auto add = [&](const std::string& signature) { out.push_back({signature, id}); };
        // Plain properties list put before get, while object properties list get before putref,
        // matching the function table's order.
        if (accessors == "put, get") {
            add("put " + name + "(" + type + ")");
            add("get " + name + "() -> " + type);
        } else if (accessors == "get, set by reference") {
            add("get " + name + "() -> " + type);
            add("putref " + name + "(" + type + ")");
        } else if (accessors == "get") {
            add("get " + name + "() -> " + type);
        } else {
            // Any other accessor string is a method. The text after ": " is copied verbatim as the
            // parameter list, so it must already be in render's format.
            const auto colon = accessors.find(": ");
            const std::string parameters = colon == std::string::npos ? "" : accessors.substr(colon + 2);
            // A "none" result leaves off the arrow, as render does for a void return.
            add("method " + name + "(" + parameters + ")" + (type == "none" ? "" : " -> " + type));
        }
    }
    return out;
}

// Consumes the BSTR: it is converted, then freed, so callers hand over ownership.
std::string text(BSTR b) {
    std::string s = vela::com::to_utf8(b);
    SysFreeString(b);
    return s;
}

// Maps a type description to the spellings used in the rows. VT codes are written as numbers with
// their names beside them.
std::string type_name(ITypeInfo& info, const TYPEDESC& t) {
    switch (t.vt) {
    case 17: return "unsigned char";  // VT_UI1
    case 2: return "short";           // VT_I2
    case 3: return "long";            // VT_I4
    case 4: return "float";           // VT_R4
    case 8: return "BSTR";            // VT_BSTR
    case 11: return "VARIANT_BOOL";   // VT_BOOL
    case 12: return "VARIANT";        // VT_VARIANT
    // A pointer is named by what it points to, so an in-out parameter reads as its value type;
    // render adds the in-out mark.
    case 26: return type_name(info, *t.lptdesc);  // VT_PTR
    // A user-defined type is named by the referenced description's own name, such as _EEPROM for
    // an object property.
    case 29: {                                    // VT_USERDEFINED
        ComPtr<ITypeInfo> referred;
        EXPECT_EQ(info.GetRefTypeInfo(t.hreftype, referred.put()), S_OK);
        BSTR name = nullptr;
        if (referred) referred->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
        return text(name);
    }
    // Unexpected codes print as "vt" plus the number, so a mismatch shows the code in the failure
    // message.
    default: return "vt" + std::to_string(t.vt);
    }
}

// "method PortWrite(DeviceAddress unsigned char, AddressPointer unsigned char in-out, ...)".
std::string render(ITypeInfo& info, const FUNCDESC& f) {
    // Keys are the INVOKEKIND values for func, property get, put and putref; at() throws on any
    // other value.
    static const std::map<int, std::string> kinds = {{1, "method"}, {2, "get"}, {4, "put"}, {8, "putref"}};
    // Room for the member name and five parameter names; the largest rows have four parameters.
    BSTR names[6] = {};
    uint32_t count = 0;
    EXPECT_EQ(info.GetNames(f.memid, names, 6, &count), S_OK);
    std::vector<std::string> named;
    for (uint32_t i = 0; i < count; ++i) named.push_back(text(names[i]));
    // named[0] is the member name; "?" is used if GetNames returned none.
    std::string s = kinds.at(f.invkind) + " " + (named.empty() ? "?" : named[0]) + "(";
    for (int i = 0; i < f.cParams; ++i) {
        const ELEMDESC& p = f.lprgelemdescParam[i];
        if (i) s += ", ";
        // Parameter i's name is at named[i + 1]; a parameter without a returned name is written by
        // type alone.
        if (std::size_t(i) + 1 < named.size()) s += named[std::size_t(i) + 1] + " ";
        s += type_name(info, p.tdesc);
        const bool in_out = p.paramdesc.wParamFlags == 3;  // PARAMFLAG_FIN | PARAMFLAG_FOUT
        // Both directions are checked: every in-and-out parameter must be a pointer to a
        // non-user-defined type, and every such pointer must carry the flag. Object pointers are
        // excluded.
        EXPECT_EQ(in_out, p.tdesc.vt == 26 && p.tdesc.lptdesc->vt != 29) << s;  // a pointer to a value
        if (in_out) s += " in-out";
    }
    s += ")";
    if (f.elemdescFunc.tdesc.vt != 24) s += " -> " + type_name(info, f.elemdescFunc.tdesc);  // VT_VOID
    return s;
}

// Each test starts from a fresh machine. The helpers record a failed HRESULT as a test failure and
// still return whatever they received.
class TypeInformation : public LibrarySurface {
protected:
    void SetUp() override { machine(); }

    // Resolves the ProgID first, so each class is reached the way a client that knows only the
    // name would reach it.
    ComPtr<IDispatch> create_by_progid(const char* progid) {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(vela::com::to_utf16(progid).c_str(), &clsid), S_OK);
        return create<IDispatch>(clsid);
    }
    static ComPtr<ITypeInfo> type_info_of(IDispatch& object) {
        ComPtr<ITypeInfo> info;
        EXPECT_EQ(object.GetTypeInfo(0, 0, info.put()), S_OK);
        return info;
    }
    // Asks the object itself for a DISPID, using IID_NULL and locale 0, so the dispatch's lookup
    // can be compared with the type description's.
    static DISPID dispid_by_name(IDispatch& object, const std::string& name) {
        std::u16string wide = vela::com::to_utf16(name);
        OLECHAR* names[] = {wide.data()};
        DISPID id = 0;
        EXPECT_EQ(object.GetIDsOfNames(vela::com::IID_NULL, names, 1, 0, &id), S_OK) << name;
        return id;
    }
};

// A client that knows only the ProgID learns every member, in order, from the type information.
TEST_F(TypeInformation, EveryClassListsItsPublishedMembers) {
    for (const PublishedInterface& p : kInterfaces) {
        SCOPED_TRACE(p.progid);
        auto object = create_by_progid(p.progid);
        ASSERT_TRUE(object);
        uint32_t count = 0;
        ASSERT_EQ(object->GetTypeInfoCount(&count), S_OK);
        // Each object has exactly one type description.
        EXPECT_EQ(count, 1u);
        auto info = type_info_of(*object);
        ASSERT_TRUE(info);
        TYPEATTR* attr = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
        EXPECT_EQ(attr->guid, published(p.iid));
        EXPECT_EQ(attr->typekind, 4);  // TKIND_DISPATCH
        EXPECT_EQ(attr->wTypeFlags & 0x50, 0x50) << attr->wTypeFlags;  // TYPEFLAG_FDUAL | TYPEFLAG_FHIDDEN
        EXPECT_EQ(attr->lcid, 0u);
        const std::vector<Expected> expected = expand(p.rows);
        // The table must have one entry per expanded accessor before the loop indexes expected by
        // i.
        ASSERT_EQ(attr->cFuncs, expected.size());
        for (uint32_t i = 0; i < attr->cFuncs; ++i) {
            FUNCDESC* f = nullptr;
            ASSERT_EQ(info->GetFuncDesc(i, &f), S_OK);
            EXPECT_EQ(render(*info, *f), expected[i].signature);
            // Every accessor of one member shares the DISPID of its first entry.
            EXPECT_EQ(f->memid, expected[i].id) << expected[i].signature;
            EXPECT_EQ(f->wFuncFlags, 0) << expected[i].signature;  // no member is hidden
            BSTR name = nullptr;
            ASSERT_EQ(info->GetDocumentation(f->memid, &name, nullptr, nullptr, nullptr), S_OK);
            EXPECT_EQ(dispid_by_name(*object, text(name)), f->memid);  // the dispatch agrees
            info->ReleaseFuncDesc(f);
        }
        // Preset non-null so the test sees the out-of-range call clear it.
        FUNCDESC* beyond = reinterpret_cast<FUNCDESC*>(1);
        EXPECT_EQ(info->GetFuncDesc(attr->cFuncs, &beyond), TYPE_E_ELEMENTNOTFOUND);
        EXPECT_EQ(beyond, nullptr);
        BSTR name = nullptr;
        // Index -1 asks for the type's own documentation, here the interface name.
        ASSERT_EQ(info->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(text(name), p.name);
        info->ReleaseTypeAttr(attr);
    }
}

// Only index 0 exists. Index 1 gives DISP_E_BADINDEX and a nulled result, and null out-pointers
// give E_POINTER.
TEST_F(TypeInformation, GetTypeInfoRefusesBadIndexAndNullPointer) {
    auto object = create_by_progid("VelaCom.USB");
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(object->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(object->GetTypeInfo(0, 0, nullptr), E_POINTER);
    EXPECT_EQ(object->GetTypeInfoCount(nullptr), E_POINTER);
}

// Each class's own description names the interface above as its default, and can create it.
TEST_F(TypeInformation, ClassesNameTheirDefaultInterface) {
    ComPtr<ITypeLib> library;
    // Loads library version 2.1 with locale 0.
    ASSERT_EQ(LoadRegTypeLib(published(kLibid), 2, 1, 0, library.put()), S_OK);
    for (const PublishedInterface& p : kInterfaces) {
        SCOPED_TRACE(p.progid);
        ComPtr<ITypeInfo> coclass;
        ASSERT_EQ(library->GetTypeInfoOfGuid(published(p.clsid), coclass.put()), S_OK);
        TYPEATTR* attr = nullptr;
        ASSERT_EQ(coclass->GetTypeAttr(&attr), S_OK);
        EXPECT_EQ(attr->typekind, 5);  // TKIND_COCLASS
        // Exactly one implemented interface, so index 1 is refused below.
        EXPECT_EQ(attr->cImplTypes, 1);
        EXPECT_EQ(attr->wTypeFlags & 0x2, 0x2);  // TYPEFLAG_FCANCREATE
        coclass->ReleaseTypeAttr(attr);
        BSTR name = nullptr;
        ASSERT_EQ(coclass->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(text(name), p.class_name);
        HREFTYPE ref = 0;
        int32_t flags = 0;
        ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &ref), S_OK);
        ASSERT_EQ(coclass->GetImplTypeFlags(0, &flags), S_OK);
        EXPECT_EQ(flags, 1);  // IMPLTYPEFLAG_FDEFAULT
        EXPECT_EQ(coclass->GetRefTypeOfImplType(1, &ref), TYPE_E_ELEMENTNOTFOUND);
        ComPtr<ITypeInfo> interface;
        ASSERT_EQ(coclass->GetRefTypeInfo(ref, interface.put()), S_OK);
        ASSERT_EQ(interface->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(text(name), p.name);
        ComPtr<IUnknown> made;
        // The coclass description alone can make an object, requested by the interface IID.
        ASSERT_EQ(coclass->CreateInstance(nullptr, published(p.iid), reinterpret_cast<void**>(made.put())), S_OK);
        EXPECT_TRUE(made);
    }
}

// Checks the library's attributes and documentation, its count of type descriptions, and which
// requested versions load.
TEST_F(TypeInformation, RegisteredLibraryLoadsByVersion) {
    ComPtr<ITypeLib> library;
    ASSERT_EQ(LoadRegTypeLib(published(kLibid), 2, 1, 0, library.put()), S_OK);
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(library->GetLibAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, published(kLibid));
    EXPECT_EQ(attr->lcid, 0u);
    EXPECT_EQ(attr->wMajorVerNum, 2);
    EXPECT_EQ(attr->wMinorVerNum, 1);
    library->ReleaseTLibAttr(attr);
    BSTR name = nullptr, help_file = reinterpret_cast<BSTR>(1);
    ASSERT_EQ(library->GetDocumentation(-1, &name, nullptr, nullptr, &help_file), S_OK);
    EXPECT_EQ(text(name), "VelaCom");
    // There is no help file; the preset non-null value is overwritten with null.
    EXPECT_EQ(help_file, nullptr);
    EXPECT_EQ(library->GetTypeInfoCount(), 20u);  // ten interfaces and ten classes
    // The type description an object hands out belongs to this same library.
    auto info = type_info_of(*create_by_progid("VelaCom.SMBus"));
    ComPtr<ITypeLib> containing;
    uint32_t index = 99;
    ASSERT_EQ(info->GetContainingTypeLib(containing.put(), &index), S_OK);
    ComPtr<ITypeInfo> same;
    ASSERT_EQ(containing->GetTypeInfo(index, same.put()), S_OK);
    // The library hands back the very type info object the dispatch gave out, not another one.
    EXPECT_EQ(same.get(), info.get());

    struct Version {
        uint16_t major, minor;
        HRESULT expected;
    } versions[] = {{2, 0, S_OK}, {2, 2, TYPE_E_LIBNOTREGISTERED}, {1, 1, TYPE_E_LIBNOTREGISTERED},
                    {3, 0, TYPE_E_LIBNOTREGISTERED}};
    // Requesting 2.0 loads the registered 2.1, while 2.2, 1.1 and 3.0 are refused with
    // TYPE_E_LIBNOTREGISTERED.
    for (const Version& v : versions) {
        SCOPED_TRACE(std::to_string(v.major) + "." + std::to_string(v.minor));
        // Preset to 1, so a failure must write null and a success must write an object.
        ITypeLib* loaded = reinterpret_cast<ITypeLib*>(1);
        EXPECT_EQ(LoadRegTypeLib(published(kLibid), v.major, v.minor, 0, &loaded), v.expected);
        EXPECT_EQ(loaded != nullptr, v.expected == S_OK);
        if (loaded) loaded->Release();
    }
}

// A call through the type description reaches the object's member.
TEST_F(TypeInformation, InvokeThroughTheTypeDescriptionCallsTheMember) {
    auto object = create_by_progid("VelaCom.VelaComPort");
    auto info = type_info_of(*object);
    // The lower-case name must still resolve to PortType, so the lookup ignores case.
    OLECHAR name[] = u"porttype";
    OLECHAR* names[] = {name};
    MEMBERID id = 0;
    ASSERT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
    VARIANT value;
    VariantInit(&value);
    // A VT_I4 argument for a short property: Invoke converts it, and the get below returns VT_I2
    // holding the same -1234.
    value.vt = VT_I4;
    value.lVal = -1234;
    // A property put passes its value with the named-argument DISPID DISPID_PROPERTYPUT. The
    // DISPPARAMS fields are arguments, named ids, argument count and named count.
    DISPID put_id = DISPID_PROPERTYPUT;
    DISPPARAMS put{&value, &put_id, 1, 1};
    ASSERT_EQ(info->Invoke(object.get(), id, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(info->Invoke(object.get(), id, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_I2);
    EXPECT_EQ(result.iVal, -1234);
    // Without an object to call on, Invoke returns E_INVALIDARG.
    EXPECT_EQ(info->Invoke(nullptr, id, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), E_INVALIDARG);
}

// regsvr writes what a client looks the library up by, and -u takes all of it away again.
TEST_F(TypeInformation, RegistrationWritesTheLibraryAndUnregistrationRemovesIt) {
    // Requires VELA_COM_REGISTRY to be set already.
    const std::string previous = std::getenv("VELA_COM_REGISTRY");
    // A separate registry file beside the usual one. It is removed first so registration starts
    // from empty, and the variable then points regsvr at it.
    const std::string registry = previous + ".registration";
    std::filesystem::remove(registry);
    setenv("VELA_COM_REGISTRY", registry.c_str(), 1);
    const std::string server = vela::test::binary_folder() + "/libVelaComPort01.so";
    ASSERT_EQ(vela::test::run_regsvr(server), 0);
    namespace reg = vela::com::registry;
    // The key is the library GUID plus version 2.1, and its default value is the library name.
    const std::string version = "TypeLib\\{E81F4A62-2C95-4B0E-93D7-0A6C5E1F8B34}\\2.1";
    EXPECT_EQ(reg::get_value(version), "VelaCom");
    // Subkey 0 is locale 0, then the platform name, which holds the server's path.
    EXPECT_EQ(reg::get_value(version + "\\0\\linux"), server);
    EXPECT_EQ(reg::get_value(version + "\\FLAGS"), "0");
    EXPECT_EQ(reg::get_value(version + "\\HELPDIR"), vela::test::binary_folder());
    for (const PublishedInterface& p : kInterfaces) {
        SCOPED_TRACE(p.progid);
        const std::string interface = std::string("Interface\\") + p.iid;
        EXPECT_EQ(reg::get_value(interface), p.name);
        EXPECT_EQ(reg::get_value(interface + "\\TypeLib"), kLibid);
        EXPECT_EQ(reg::get_value(interface + "\\TypeLib", "Version"), "2.1");
        EXPECT_EQ(reg::subkeys(interface), std::vector<std::string>{"TypeLib"});  // no proxy or stub
        const std::string clsid = std::string("CLSID\\") + p.clsid;
        EXPECT_EQ(reg::get_value(clsid + "\\TypeLib"), kLibid);
        EXPECT_EQ(reg::get_value(clsid + "\\Version"), "2.1");
    }
    // Ten Interface keys in all, one per published interface and none extra.
    EXPECT_EQ(reg::subkeys("Interface").size(), 10u);
    ASSERT_EQ(vela::test::run_regsvr("-u " + server), 0);
    // Unregistering leaves no key at all in the file.
    EXPECT_EQ(reg::subkeys(""), std::vector<std::string>{});
    ITypeLib* library = nullptr;
    EXPECT_EQ(LoadRegTypeLib(published(kLibid), 2, 1, 0, &library), TYPE_E_LIBNOTREGISTERED);
    setenv("VELA_COM_REGISTRY", previous.c_str(), 1);
    std::filesystem::remove(registry);
}

struct ToolRun {
    int exit_code;
    std::string output;  // stdout
};

// Runs the tool through the shell with stderr discarded and collects stdout. The wait status maps
// to the exit code, or to -1 when the pipe cannot open or the tool does not exit normally.
ToolRun run_members_tool(const std::string& arguments) {
    const std::string command = vela::test::binary_folder() + "/velacom-members " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The command-line client: the list from type information alone, and a call by name.
TEST_F(TypeInformation, MembersToolListsAndCalls) {
    const ToolRun list = run_members_tool("VelaCom.USB");
    EXPECT_EQ(list.exit_code, 0);
    EXPECT_EQ(list.output,
              "VelaCom.USB: class USB {3A5C10D4-7D21-4E8A-9B36-5F0C2A81D947}\n"
              "interface _USB {3A5C10D3-7D21-4E8A-9B36-5F0C2A81D947} (dual, hidden, nonextensible)\n"
              "DISPID  kind    member\n"
              "     1  method  OpenUSBPort()\n"
              "     2  method  CloseUSBPort()\n");
    // PortWrite is entry 28 of _SMBusProtocall. The eleven put/get properties before it take 22
    // entries and five methods take one each, so its DISPID is 27 + 1.
    const ToolRun in_out = run_members_tool("VelaCom.SMBusProtocall");
    EXPECT_NE(in_out.output.find("    28  method  PortWrite(DeviceAddress: unsigned char, AddressPointer: unsigned "
                                 "char in-out, Data: unsigned char in-out)\n"),
              std::string::npos)
        << in_out.output;
    // Bad members and arguments exit with 4, an unknown ProgID with 2 and no arguments with 1;
    // none of these write anything to stdout.
    struct Call {
        const char* arguments;
        int exit_code;
        const char* output;
    } calls[] = {
        {"VelaCom.PrinterPort PortAddress", 0, "888\n"},  // the first port, 0x378
        {"VelaCom.PrinterPort EEPROM", 0, "(an object of _EEPROM)\n"},
        {"VelaCom.SMBus PortRead 300 1", 4, ""},  // 300 is no byte
        {"VelaCom.VelaComPort Nothing", 4, ""},
        {"VelaCom.Nothing", 2, ""},
        {"", 1, ""},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = run_members_tool(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.output, c.output);
    }
}

}  // namespace
