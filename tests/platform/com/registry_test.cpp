#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "com_test_support.h"
#include "vela/com/error_info.h"
#include "vela/com/registry.h"

namespace {

namespace registry = vela::com::registry;
using Strings = std::vector<std::string>;
using vela::com_test::read_text_file;
using vela::com_test::write_text_file;

class Registry : public vela::com_test::ScratchRegistry {};

TEST_F(Registry, KeepsDefaultAndNamedValues) {
    ASSERT_EQ(registry::set_value("CLSID\\{A}\\InprocServer32", "", "/lib/a.so"), S_OK);
    ASSERT_EQ(registry::set_value("CLSID\\{A}\\InprocServer32", "ThreadingModel", "Apartment"), S_OK);
    EXPECT_EQ(registry::get_value("CLSID\\{A}\\InprocServer32"), "/lib/a.so");
    EXPECT_EQ(registry::get_value("CLSID\\{A}\\InprocServer32", "ThreadingModel"), "Apartment");
    ASSERT_EQ(registry::set_value("CLSID\\{A}\\InprocServer32", "", "/lib/b.so"), S_OK);
    EXPECT_EQ(registry::get_value("CLSID\\{A}\\InprocServer32"), "/lib/b.so");
    EXPECT_EQ(registry::get_value("CLSID\\{A}\\InprocServer32", "Other"), std::nullopt);
    EXPECT_EQ(registry::get_value("CLSID\\{A}"), std::nullopt);  // exists, but holds no value
    EXPECT_EQ(registry::get_value("CLSID\\{B}"), std::nullopt);
    std::string value = "untouched";
    EXPECT_EQ(registry::read_value("CLSID\\{B}", "", value), S_FALSE);
    EXPECT_EQ(value, "untouched");
}

TEST_F(Registry, NamesIgnoreCaseAndKeepTheFirstSpelling) {
    ASSERT_EQ(registry::set_value("Vela.Thing\\CLSID", "Name", "first"), S_OK);
    ASSERT_EQ(registry::set_value("VELA.THING\\clsid", "NAME", "second"), S_OK);
    EXPECT_EQ(registry::get_value("vela.thing\\Clsid", "name"), "second");
    EXPECT_EQ(registry::subkeys(""), Strings{"Vela.Thing"});
    EXPECT_EQ(registry::subkeys("VELA.thing"), Strings{"CLSID"});
    const auto values = registry::values("vela.thing\\clsid");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].first, "Name");
}

TEST_F(Registry, SubkeysListDirectChildrenOnly) {
    for (const char* key : {"CLSID\\{B}\\InprocServer32", "CLSID\\{A}", "CLSID\\{A}\\ProgID", "CLSIDX\\{C}",
                            "Vela.A\\CLSID"})
        ASSERT_EQ(registry::set_value(key, "", "x"), S_OK) << key;
    EXPECT_EQ(registry::subkeys(""), (Strings{"CLSID", "CLSIDX", "Vela.A"}));
    EXPECT_EQ(registry::subkeys("CLSID"), (Strings{"{A}", "{B}"}));
    EXPECT_EQ(registry::subkeys("clsid\\{a}"), Strings{"ProgID"});
    EXPECT_EQ(registry::subkeys("CLSID\\{A}\\ProgID"), Strings{});
    EXPECT_EQ(registry::subkeys("Nothing"), Strings{});
}

TEST_F(Registry, DeleteTreeRemovesTheKeyAndEverythingBelow) {
    for (const char* key : {"CLSID\\{A}", "CLSID\\{A}\\InprocServer32", "CLSID\\{A}X", "CLSID\\{B}"})
        ASSERT_EQ(registry::set_value(key, "", key), S_OK);
    ASSERT_EQ(registry::delete_tree("clsid\\{a}"), S_OK);
    EXPECT_EQ(registry::subkeys("CLSID"), (Strings{"{A}X", "{B}"}));
    EXPECT_EQ(registry::get_value("CLSID\\{A}\\InprocServer32"), std::nullopt);
    EXPECT_EQ(registry::delete_tree("CLSID\\{Absent}"), S_OK);
    ASSERT_EQ(registry::delete_tree("CLSID"), S_OK);
    EXPECT_EQ(registry::subkeys(""), Strings{});
}

TEST_F(Registry, MissingFileIsEmptyAndFirstWriteCreatesItsFolder) {
    const std::string nested = registry_path_ + ".d/deeper/registry";
    setenv("VELA_COM_REGISTRY", nested.c_str(), 1);
    EXPECT_EQ(registry::get_value("CLSID"), std::nullopt);
    EXPECT_EQ(registry::subkeys(""), Strings{});
    EXPECT_EQ(registry::delete_tree("CLSID"), S_OK);
    EXPECT_FALSE(std::filesystem::exists(nested));  // nothing changed, nothing written
    ASSERT_EQ(registry::set_value("Key", "", "value"), S_OK);
    EXPECT_TRUE(std::filesystem::is_regular_file(nested));
    EXPECT_EQ(registry::get_value("key"), "value");
    // The temporary file was renamed into place: the folder holds the registry and its lock alone.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(nested).parent_path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"registry", "registry.lock"}));
}

TEST_F(Registry, EmptyFileIsEmptyRegistry) {
    write_text_file(registry_path_, "");
    std::string value;
    EXPECT_EQ(registry::read_value("CLSID", "", value), S_FALSE);
    ASSERT_EQ(registry::set_value("Key", "", "value"), S_OK);
    EXPECT_EQ(registry::get_value("Key"), "value");
}

TEST_F(Registry, ValuesSurviveTheFileWhateverTheyHold) {
    const std::string awkward[] = {"", "plain", "C:\\path\\with \"quotes\"", "line\nbreak\r\ttab", "\x01\x1F\x7F",
                                   "Temp\xC3\xA9rature = 5 ; not a comment", "[not a key]", "@=\"not a value\""};
    for (const std::string& text : awkward) ASSERT_EQ(registry::set_value("Odd\\Key", text, text), S_OK) << text;
    for (const std::string& text : awkward) EXPECT_EQ(registry::get_value("Odd\\Key", text), text) << text;
    EXPECT_EQ(registry::values("Odd\\Key").size(), std::size(awkward));
}

TEST_F(Registry, RereadsTheFileOnEveryCall) {
    ASSERT_EQ(registry::set_value("Key", "", "ours"), S_OK);
    // As another process (or a person) would write it: comments, blanks and CRLF line ends.
    write_text_file(registry_path_,
                    "; edited by hand\r\n\r\n  [Key]  \r\n@=\"theirs\"\r\n\"Name\"=\"a\\\\b\\x41\"\r\n[Other\\Sub]\r\n");
    EXPECT_EQ(registry::get_value("Key"), "theirs");
    EXPECT_EQ(registry::get_value("Key", "name"), "a\\bA");
    EXPECT_EQ(registry::subkeys("Other"), Strings{"Sub"});
}

TEST_F(Registry, RefusesMalformedKeys) {
    for (const char* key : {"", "\\Key", "Key\\", "Key\\\\Sub", "Key\nSub"}) {
        EXPECT_EQ(registry::set_value(key, "", "x"), E_INVALIDARG) << key;
        EXPECT_EQ(registry::delete_tree(key), E_INVALIDARG) << key;
    }
    EXPECT_FALSE(std::filesystem::exists(registry_path_));
}

struct Damage {
    const char* text;
    int line;
};
const Damage kDamages[] = {
    {"[Key]\n@=\"unterminated\n", 2},
    {"@=\"value before any key\"\n", 1},
    {"[Key]\n\"Name\" \"no equals\"\n", 2},
    {"[Key]\n@=\"bad escape \\q\"\n", 2},
    {"[Key]\n@=\"ok\" trailing\n", 2},
    {"; fine\n[Key\n", 2},
    {"[Key\\\\Sub]\n", 1},
    {"[Key]\n@=\"raw\ttab\"\n", 2},
    {"\x7F" "ELF binary\x01\x02", 1},
    {"[Key]\n\n\nplain words\n", 4},
};

TEST_F(Registry, DamagedFileFailsReadsNamingTheLineAndIsNeverOverwritten) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.text);
        write_text_file(registry_path_, damage.text);
        vela::com::clear_error_description();
        std::string value;
        EXPECT_EQ(registry::read_value("Key", "", value), REGDB_E_READREGDB);
        const std::string reason = vela::com::error_description();
        EXPECT_NE(reason.find(registry_path_), std::string::npos) << reason;
        EXPECT_NE(reason.find("line " + std::to_string(damage.line) + ":"), std::string::npos) << reason;
        EXPECT_EQ(registry::get_value("Key"), std::nullopt);
        EXPECT_EQ(registry::subkeys(""), Strings{});
        EXPECT_EQ(registry::set_value("Key", "", "x"), REGDB_E_WRITEREGDB);
        EXPECT_NE(vela::com::error_description().find(registry_path_), std::string::npos);
        EXPECT_EQ(registry::delete_tree("Key"), REGDB_E_WRITEREGDB);
        EXPECT_EQ(read_text_file(registry_path_), damage.text);
    }
}

TEST_F(Registry, UnreadableAndUnwritablePlacesAreNamed) {
    std::filesystem::create_directories(registry_path_);  // a folder where the file should be
    std::string value;
    EXPECT_EQ(registry::read_value("Key", "", value), REGDB_E_READREGDB);
    EXPECT_NE(vela::com::error_description().find(registry_path_), std::string::npos);

    const std::string blocker = registry_path_ + ".file";
    write_text_file(blocker, "");
    const std::string beneath = blocker + "/registry";  // its folder would have to be a file
    setenv("VELA_COM_REGISTRY", beneath.c_str(), 1);
    EXPECT_EQ(registry::set_value("Key", "", "x"), REGDB_E_WRITEREGDB);
    EXPECT_NE(vela::com::error_description().find(beneath), std::string::npos);
}

TEST_F(Registry, RegistrationHelpersWriteTheLayoutAndRemoveOnlyTheirOwn) {
    constexpr CLSID kClass = vela::com::guid("{11111111-2222-3333-4444-555555555555}");
    constexpr GUID kLibrary = vela::com::guid("{66666666-7777-8888-9999-AAAAAAAAAAAA}");
    const registry::ClassEntry entry{kClass, "A class", "Vela.A.1", "/opt/vela/liba.so"};
    const registry::TypeLibEntry library{kLibrary, 1, 10, "A library"};
    ASSERT_EQ(registry::register_class(entry), S_OK);
    ASSERT_EQ(registry::register_type_library(library), S_OK);
    const std::string key = "CLSID\\{11111111-2222-3333-4444-555555555555}";
    EXPECT_EQ(registry::get_value(key), "A class");
    EXPECT_EQ(registry::get_value(key + "\\InprocServer32"), "/opt/vela/liba.so");
    EXPECT_EQ(registry::get_value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(registry::get_value(key + "\\ProgID"), "Vela.A.1");
    EXPECT_EQ(registry::get_value("Vela.A.1\\CLSID"), "{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(registry::get_value("TypeLib\\{66666666-7777-8888-9999-AAAAAAAAAAAA}\\1.a"), "A library");

    // Another class has since taken the ProgID over: unregistering leaves it to that class.
    ASSERT_EQ(registry::set_value("Vela.A.1\\CLSID", "", "{99999999-2222-3333-4444-555555555555}"), S_OK);
    ASSERT_EQ(registry::unregister_class(entry), S_OK);
    ASSERT_EQ(registry::unregister_type_library(library), S_OK);
    EXPECT_EQ(registry::subkeys(""), Strings{"Vela.A.1"});

    EXPECT_EQ(registry::register_class({kClass, "", "", "relative/lib.so"}), E_INVALIDARG);
    EXPECT_EQ(registry::register_class({kClass, "", "Bad\\ProgID", "/lib.so"}), E_INVALIDARG);
}

TEST_F(Registry, TypeLibraryRegistersItsFileInterfacesAndClasses) {
    constexpr CLSID kClass = vela::com::guid("{11111111-2222-3333-4444-555555555555}");
    constexpr IID kFirst = vela::com::guid("{21111111-2222-3333-4444-555555555555}");
    constexpr IID kSecond = vela::com::guid("{31111111-2222-3333-4444-555555555555}");
    const registry::TypeLibEntry library{vela::com::guid("{66666666-7777-8888-9999-AAAAAAAAAAAA}"), 2, 1, "Lib",
                                         "/opt/vela/liba.so", {{kFirst, "_First"}, {kSecond, "_Second"}}, {kClass}};
    ASSERT_EQ(registry::register_class({kClass, "A class", "", "/opt/vela/liba.so"}), S_OK);
    ASSERT_EQ(registry::register_type_library(library), S_OK);
    const std::string version = "TypeLib\\{66666666-7777-8888-9999-AAAAAAAAAAAA}\\2.1";
    const std::string first = "Interface\\{21111111-2222-3333-4444-555555555555}";
    const std::string second = "Interface\\{31111111-2222-3333-4444-555555555555}";
    const std::string clsid = "CLSID\\{11111111-2222-3333-4444-555555555555}";
    EXPECT_EQ(registry::get_value(version), "Lib");
    EXPECT_EQ(registry::get_value(version + "\\0\\linux"), "/opt/vela/liba.so");
    EXPECT_EQ(registry::get_value(version + "\\FLAGS"), "0");
    EXPECT_EQ(registry::get_value(version + "\\HELPDIR"), "/opt/vela");
    EXPECT_EQ(registry::get_value(first), "_First");
    EXPECT_EQ(registry::get_value(second + "\\TypeLib"), "{66666666-7777-8888-9999-AAAAAAAAAAAA}");
    EXPECT_EQ(registry::get_value(second + "\\TypeLib", "Version"), "2.1");
    EXPECT_EQ(registry::get_value(clsid + "\\TypeLib"), "{66666666-7777-8888-9999-AAAAAAAAAAAA}");
    EXPECT_EQ(registry::get_value(clsid + "\\Version"), "2.1");

    // Another library has since taken the second interface over: it stays.
    ASSERT_EQ(registry::set_value(second + "\\TypeLib", "", "{77777777-7777-8888-9999-AAAAAAAAAAAA}"), S_OK);
    ASSERT_EQ(registry::unregister_type_library(library), S_OK);
    EXPECT_EQ(registry::subkeys("TypeLib"), Strings{});
    EXPECT_EQ(registry::subkeys("Interface"), Strings{"{31111111-2222-3333-4444-555555555555}"});
    EXPECT_EQ(registry::subkeys(clsid), Strings{"InprocServer32"});
    EXPECT_EQ(registry::get_value(clsid), "A class");

    EXPECT_EQ(registry::register_type_library({library.libid, 1, 0, "Lib", "relative/liba.so"}), E_INVALIDARG);
}

}  // namespace
