/*
 * Checks what registering and unregistering a type library and a control class leaves in the
 * registry. The fixture builds a small module state with fixed resources and a module path, and
 * its helpers make that state current around the call, because the registration functions take
 * their module data from it. Successful registrations are compared with complete listings written
 * out here, so an extra or missing entry fails too. Other tests refuse a write halfway, repeat a
 * call or close the registry first, and check the return value and what stays behind. A final test
 * covers the self-registration mark in version information.
 */
#include "platform/module/ModuleState.h"
#include "platform/registry/ControlRegistration.h"
#include "platform/registry/RegistryPaths.h"
#include "platform/registry/SelfRegisterMark.h"
#include "platform/registry/TypeLibRegistration.h"
#include "tests/registry/RegistryTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The four identifiers differ in their last byte only. Each has a text twin below that must change
// with it: the first two bytes of the array form the fourth group, 4444, and the other six form
// the last, 555555555501.
constexpr GUID kLibid{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x01}};
constexpr CLSID kClsid{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x02}};
constexpr IID kDispatch{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x03}};
constexpr IID kEvents{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x04}};
const std::string kLibidText = "{11111111-2222-3333-4444-555555555501}";
const std::string kClsidText = "{11111111-2222-3333-4444-555555555502}";
const std::string kDispatchText = "{11111111-2222-3333-4444-555555555503}";
const std::string kEventsText = "{11111111-2222-3333-4444-555555555504}";

constexpr const char* kProgId = "Test.TestCtrl.1";
constexpr UINT kTypeNameId = 1;
constexpr UINT kBitmapId = 1;
// Stored as decimal text: 0x20191 is 131072 + 401 = 131473, the value kControlListing expects
// under MiscStatus\1.
constexpr DWORD kMiscStatus = 0x20191;

// The two dispinterface elements get keys under Interface, and the text of the library element
// becomes the default value of the version key. The coclass adds nothing to kTypeLibListing; class
// keys come from registering the control.
const TypeLibElement kElements[] = {
    {"library", "TestLib", kLibid, "Test ActiveX Control module"},
    {"dispinterface", "_DTest", kDispatch, "Dispatch interface for Test Control"},
    {"dispinterface", "_DTestEvents", kEvents, "Event interface for Test Control"},
    {"coclass", "Test", kClsid, "Test Control"},
};
const TypeLibResource kTypeLib{kLibid, 1, 0, "Test.hlp", kElements};
// Holds ID 1 alone, which is kTypeNameId, so any other ID stands for a missing string.
const StringResource kStrings[] = {{1, "Test Control"}};
const ResourceSet kResources{{}, kStrings, {}, {}, &kTypeLib, nullptr};
const ResourceSet kResourcesWithoutTypeLib{{}, kStrings, {}, {}, nullptr, nullptr};

// The registration helpers run in the state of a small module of the test's own.
class Registration : public RegistryTest {
protected:
    // The module has a path but no file is loaded from it; the path only has to turn up in the
    // listings. Tests may change these members before they call a helper, since googletest builds
    // a new fixture for each test.
    Registration()
    {
        m_module.m_resources = &kResources;
        m_module.m_modulePath = "/opt/zr3/Test.so";
    }

    // AFX_MANAGE_STATE makes m_module current until the function returns, so the state is switched
    // back before the test reads the registry. The final 1, 0 is the type library version, written
    // as "1.0".
    BOOL RegisterControl()
    {
        AFX_MANAGE_STATE(&m_module);
        return AfxOleRegisterControlClass(nullptr, kClsid, kProgId, kTypeNameId, kBitmapId, afxRegApartmentThreading,
                                          kMiscStatus, kLibid, 1, 0);
    }
    BOOL RegisterTypeLib()
    {
        AFX_MANAGE_STATE(&m_module);
        return AfxOleRegisterTypeLib(nullptr, kLibid);
    }
    BOOL UnregisterTypeLib()
    {
        AFX_MANAGE_STATE(&m_module);
        return AfxOleUnregisterTypeLib(kLibid, 1, 0, 0);
    }

    AFX_MODULE_STATE m_module;
};

// Complete expected listing after RegisterTypeLib. HELPDIR is the folder part of the module path,
// /opt/zr3, and the help file name does not appear. The string is put together at start-up in
// order of definition, so it has to stay below the identifier texts it uses.
const std::string kTypeLibListing = "REGEDIT4\n\n"
                                    "[HKEY_CLASSES_ROOT\\Interface]\n\n"
                                    "[HKEY_CLASSES_ROOT\\Interface\\" +
    kDispatchText +
    "]\n"
    "@=\"_DTest\"\n\n"
    "[HKEY_CLASSES_ROOT\\Interface\\" +
    kDispatchText +
    "\\ProxyStubClsid32]\n"
    "@=\"{00020420-0000-0000-C000-000000000046}\"\n\n"
    "[HKEY_CLASSES_ROOT\\Interface\\" +
    kDispatchText +
    "\\TypeLib]\n"
    "@=\"" +
    kLibidText +
    "\"\n"
    "\"Version\"=\"1.0\"\n\n"
    "[HKEY_CLASSES_ROOT\\Interface\\" +
    kEventsText +
    "]\n"
    "@=\"_DTestEvents\"\n\n"
    "[HKEY_CLASSES_ROOT\\Interface\\" +
    kEventsText +
    "\\ProxyStubClsid32]\n"
    "@=\"{00020420-0000-0000-C000-000000000046}\"\n\n"
    "[HKEY_CLASSES_ROOT\\Interface\\" +
    kEventsText +
    "\\TypeLib]\n"
    "@=\"" +
    kLibidText +
    "\"\n"
    "\"Version\"=\"1.0\"\n\n"
    "[HKEY_CLASSES_ROOT\\TypeLib]\n\n"
    "[HKEY_CLASSES_ROOT\\TypeLib\\" +
    kLibidText +
    "]\n\n"
    "[HKEY_CLASSES_ROOT\\TypeLib\\" +
    kLibidText +
    "\\1.0]\n"
    "@=\"Test ActiveX Control module\"\n\n"
    "[HKEY_CLASSES_ROOT\\TypeLib\\" +
    kLibidText +
    "\\1.0\\0]\n\n"
    "[HKEY_CLASSES_ROOT\\TypeLib\\" +
    kLibidText +
    "\\1.0\\0\\linux]\n"
    "@=\"/opt/zr3/Test.so\"\n\n"
    "[HKEY_CLASSES_ROOT\\TypeLib\\" +
    kLibidText +
    "\\1.0\\FLAGS]\n"
    "@=\"0\"\n\n"
    "[HKEY_CLASSES_ROOT\\TypeLib\\" +
    kLibidText +
    "\\1.0\\HELPDIR]\n"
    "@=\"/opt/zr3\"\n\n";

// Left without its closing bracket on purpose: a use appends either "]" for the class key itself
// or a subkey such as "\Control]".
const std::string kClassKey = "[HKEY_CLASSES_ROOT\\CLSID\\" + kClsidText;
// Complete expected listing after RegisterControl. "Test Control" is string 1 of the resources,
// the toolbox bitmap is the module path followed by kBitmapId, and the prog ID key points back to
// the class through its own CLSID subkey.
const std::string kControlListing = "REGEDIT4\n\n"
                                    "[HKEY_CLASSES_ROOT\\CLSID]\n\n" +
    kClassKey + "]\n@=\"Test Control\"\n\n" + kClassKey + "\\Control]\n\n" + kClassKey +
    "\\InprocServer32]\n"
    "@=\"/opt/zr3/Test.so\"\n"
    "\"ThreadingModel\"=\"Apartment\"\n\n" +
    kClassKey + "\\MiscStatus]\n@=\"0\"\n\n" + kClassKey + "\\MiscStatus\\1]\n@=\"131473\"\n\n" + kClassKey +
    "\\ProgID]\n@=\"Test.TestCtrl.1\"\n\n" + kClassKey + "\\ToolboxBitmap32]\n@=\"/opt/zr3/Test.so, 1\"\n\n" +
    kClassKey + "\\TypeLib]\n@=\"" + kLibidText + "\"\n\n" + kClassKey +
    "\\Version]\n@=\"1.0\"\n\n"
    "[HKEY_CLASSES_ROOT\\Test.TestCtrl.1]\n@=\"Test Control\"\n\n"
    "[HKEY_CLASSES_ROOT\\Test.TestCtrl.1\\CLSID]\n@=\"" +
    kClsidText + "\"\n\n";

TEST_F(Registration, TypeLibWritesTheLibraryAndItsDispatchInterfaces)
{
    EXPECT_TRUE(RegisterTypeLib());
    EXPECT_EQ(RegistryListing(), kTypeLibListing);
}

TEST_F(Registration, TypeLibFailsWithoutAMatchingTypeLibraryOrModulePath)
{
    // Called without the helper, so m_module is not the current state here although it holds a
    // matching type library.
    EXPECT_FALSE(AfxOleRegisterTypeLib(nullptr, kLibid)); // the process state has no resources

    m_module.m_resources = &kResourcesWithoutTypeLib;
    EXPECT_FALSE(RegisterTypeLib());

    m_module.m_resources = &kResources;
    m_module.m_modulePath = nullptr;
    EXPECT_FALSE(RegisterTypeLib());

    AFX_MANAGE_STATE(&m_module);
    EXPECT_FALSE(AfxOleRegisterTypeLib(nullptr, kClsid));
    EXPECT_EQ(RegistryListing(), "REGEDIT4\n\n");
}

TEST_F(Registration, TypeLibWithAFailingWriteLeavesNothing)
{
    // Refuses writes on paths that contain the event interface's identifier. The listing must then
    // be the bare header, so keys outside that path, such as those of the other interface and of
    // the library, may not remain either.
    SetFailingRegistryWrites(kEventsText.c_str());
    EXPECT_FALSE(RegisterTypeLib());
    EXPECT_EQ(RegistryListing(), "REGEDIT4\n\n");
}

TEST_F(Registration, UnregisterTypeLibRemovesItsEntriesAndAbsentOnesCountAsRemoved)
{
    ASSERT_TRUE(RegisterTypeLib());
    // An interface that does not belong to the library; it must survive, which shows that the keys
    // are picked by identifier and Interface is not cleared as a whole.
    ASSERT_EQ(WriteDefaultValue("Interface\\{Other}", "other"), ERROR_SUCCESS);

    EXPECT_TRUE(UnregisterTypeLib());
    EXPECT_EQ(ReadSubKeyNames("TypeLib"), std::vector<std::string>{});
    EXPECT_EQ(ReadSubKeyNames("Interface"), std::vector<std::string>{"{Other}"});

    // Nothing is left to remove by now, and that still counts as success, so unregistering may be
    // repeated.
    EXPECT_TRUE(UnregisterTypeLib());
}

TEST_F(Registration, UnregisterTypeLibKeepsOtherVersions)
{
    ASSERT_TRUE(RegisterTypeLib());
    // A second version under the same library identifier. Unregistering 1.0 may take away only the
    // 1.0 branch, and the identifier's key has to stay as the parent of 2.0.
    ASSERT_EQ(WriteDefaultValue("TypeLib\\" + kLibidText + "\\2.0", "newer"), ERROR_SUCCESS);

    EXPECT_TRUE(UnregisterTypeLib());
    EXPECT_EQ(ReadSubKeyNames("TypeLib\\" + kLibidText), std::vector<std::string>{"2.0"});
}

TEST_F(Registration, ControlClassWritesTheStandardEntries)
{
    EXPECT_TRUE(RegisterControl());
    EXPECT_EQ(RegistryListing(), kControlListing);
}

TEST_F(Registration, ControlClassRegisteredTwiceLeavesTheSameEntries)
{
    ASSERT_TRUE(RegisterControl());
    // Spoils one entry, so the second registration has to write "1.0" again rather than skip a
    // class that is already there.
    ASSERT_EQ(WriteDefaultValue("CLSID\\" + kClsidText + "\\Version", "changed"), ERROR_SUCCESS);

    EXPECT_TRUE(RegisterControl());
    EXPECT_EQ(RegistryListing(), kControlListing);
}

TEST_F(Registration, ControlClassWithAFailingValueWriteLeavesNoneOfItsEntries)
{
    // Matches a single entry deep inside the class key. The failure must also take back entries
    // outside it, including the prog ID key, or the listing would show more than its header.
    SetFailingRegistryWrites("MiscStatus\\1");
    EXPECT_FALSE(RegisterControl());
    EXPECT_EQ(RegistryListing(), "REGEDIT4\n\n");
}

TEST_F(Registration, ControlClassNeedsItsTypeNameString)
{
    m_module.m_resources = &kResourcesWithoutTypeLib;
    AFX_MANAGE_STATE(&m_module);
    // Type name ID 99 is not in kStrings, so there is no text for the class. The helper cannot be
    // used, as it passes kTypeNameId.
    EXPECT_FALSE(AfxOleRegisterControlClass(nullptr, kClsid, kProgId, 99, kBitmapId, afxRegApartmentThreading,
                                            kMiscStatus, kLibid, 1, 0));
    EXPECT_EQ(RegistryListing(), "REGEDIT4\n\n");
}

TEST_F(Registration, UnregisterClassRemovesTheProgIdAndTheWholeClassKeyOnly)
{
    ASSERT_TRUE(RegisterControl());
    // Registration never writes this entry. It goes all the same, because unregistering deletes
    // the class key with everything below it.
    ASSERT_EQ(WriteDefaultValue("CLSID\\" + kClsidText + "\\Node\\ProgramID", "94 5A"), ERROR_SUCCESS);
    ASSERT_EQ(WriteDefaultValue("CLSID\\{Other}", "other class"), ERROR_SUCCESS);

    // Runs without the module's state: the class and prog ID to delete come in as arguments.
    EXPECT_TRUE(AfxOleUnregisterClass(kClsid, kProgId));

    EXPECT_EQ(RegistryListing(),
              "REGEDIT4\n\n"
              "[HKEY_CLASSES_ROOT\\CLSID]\n\n"
              "[HKEY_CLASSES_ROOT\\CLSID\\{Other}]\n@=\"other class\"\n\n");
    EXPECT_TRUE(AfxOleUnregisterClass(kClsid, kProgId));
}

TEST(RegistrationWithoutRegistry, Fails)
{
    // With no registry open, unregistering reports failure, unlike the case of absent entries in
    // an open registry, which counts as success.
    CloseCurrentRegistry();
    EXPECT_FALSE(AfxOleUnregisterClass(kClsid, kProgId));
    EXPECT_FALSE(AfxOleUnregisterTypeLib(kLibid, 1, 0, 0));
}

// The mark is recognised by the name of an entry. kUnmarked carries the same word as the value of
// ProductName, which must not count.
const VersionEntry kMarked[] = {{"FileDescription", "Test"}, {"OLESelfRegister", ""}};
const VersionEntry kUnmarked[] = {{"FileDescription", "Test"}, {"ProductName", "OLESelfRegister"}};
const VersionResource kMarkedVersion{{1, 0, 0, 1}, {1, 0, 0, 1}, 0x0409, 1200, kMarked};
const VersionResource kUnmarkedVersion{{1, 0, 0, 1}, {1, 0, 0, 1}, 0x0409, 1200, kUnmarked};

TEST(RegistrationSelfRegisterMark, IsAnEntryNamedOleSelfRegister)
{
    EXPECT_TRUE(HasSelfRegisterMark(&kMarkedVersion));
    EXPECT_FALSE(HasSelfRegisterMark(&kUnmarkedVersion));
    // A module may have no version information at all; a null pointer is accepted and means no
    // mark.
    EXPECT_FALSE(HasSelfRegisterMark(nullptr));
}

} // namespace
