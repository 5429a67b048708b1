#include "platform/registry/Registry.h"
#include "platform/registry/RegistryPaths.h"
#include "platform/registry/RegistryTransaction.h"
#include "tests/registry/RegistryTest.h"
#include "tests/support/PrintedValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Passes the length without the terminating zero, because RegSetValue takes exactly that many
// bytes as the text. The subkey is created if it is missing.
LONG SetDefault(HKEY key, const char* subKey, const char* text)
{
    return RegSetValue(key, subKey, REG_SZ, text, static_cast<DWORD>(std::strlen(text)));
}

// Counts the terminating zero in the size, the convention of RegSetValueEx, in contrast to
// SetDefault. The name may be null, which means the default value; the text may not, since strlen
// reads it.
LONG SetNamed(HKEY key, const char* name, const char* text)
{
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                         static_cast<DWORD>(std::strlen(text) + 1));
}

// Asks for index 0, 1, 2 and so on until a call does not succeed. Any error ends the list, not
// just ERROR_NO_MORE_ITEMS, so a name that does not fit into 256 bytes would cut it short.
std::vector<std::string> EnumeratedKeys(HKEY key)
{
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i)
        names.push_back(name);
    return names;
}

using RegistryApiKeys = RegistryTest;

TEST_F(RegistryApiKeys, CreateKeyMakesTheKeysOnTheWayAndOpenKeyFindsThem)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "CLSID\\{A}\\Node", &key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    HKEY opened = nullptr;
    // Opens a key that was only created on the way to Node, then goes on from its handle with a
    // relative path.
    EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "CLSID\\{A}", &opened), ERROR_SUCCESS);
    HKEY child = nullptr;
    EXPECT_EQ(RegOpenKey(opened, "Node", &child), ERROR_SUCCESS);
    RegCloseKey(child);
    RegCloseKey(opened);
}

TEST_F(RegistryApiKeys, OpenKeyFailsForAMissingKeyAndCreatesNothing)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "CLSID\\{A}", &key), ERROR_FILE_NOT_FOUND);
    // An empty path means the root, so this shows that not even the leading CLSID key was made.
    EXPECT_TRUE(ReadSubKeyNames("").empty());
}

TEST_F(RegistryApiKeys, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "CLSID\\{ab}", &key), ERROR_SUCCESS);
    ASSERT_EQ(SetNamed(key, "ThreadingModel", "Apartment"), ERROR_SUCCESS);
    ASSERT_EQ(SetNamed(key, "THREADINGMODEL", "Both"), ERROR_SUCCESS);
    RegCloseKey(key);
    // Spells both parts differently from the keys made above. It must reach the same key, and the
    // names listed later must still be "CLSID" and "{ab}" as first written.
    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "clsid\\{AB}", "type name"), ERROR_SUCCESS);

    EXPECT_EQ(ReadDefaultValue("Clsid\\{aB}"), "type name");
    EXPECT_EQ(ReadNamedValue("CLSID\\{ab}", "threadingmodel"), "Both");
    EXPECT_EQ(ReadSubKeyNames(""), std::vector<std::string>{"CLSID"});
    EXPECT_EQ(ReadSubKeyNames("CLSID"), std::vector<std::string>{"{ab}"});
}

TEST_F(RegistryApiKeys, SetValueCreatesTheSubkeyAndTakesCbDataBytes)
{
    // Only 5 of the 11 characters are passed as the size, so "hello" is stored. The text need not
    // end in a zero at that point.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "A\\B", REG_SZ, "hello world", 5), ERROR_SUCCESS);
    EXPECT_EQ(ReadDefaultValue("A\\B"), "hello");

    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "A\\B", "again"), ERROR_SUCCESS);
    EXPECT_EQ(ReadDefaultValue("A\\B"), "again");
    // A came into being only as the parent of B, so it has no default value, which is reported as
    // nullopt and not as an empty text.
    EXPECT_EQ(ReadDefaultValue("A"), std::nullopt);
}

TEST_F(RegistryApiKeys, OnlyStringValuesAreAccepted)
{
    const DWORD REG_DWORD = 4;
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "A", REG_DWORD, "1", 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "A", REG_SZ, nullptr, 0), ERROR_INVALID_PARAMETER);
    // The size of 2 is right for "1" with its terminating zero, so the type alone is the reason
    // for the refusal.
    EXPECT_EQ(RegSetValueEx(HKEY_CLASSES_ROOT, "n", 0, REG_DWORD, reinterpret_cast<const BYTE*>("1"), 2),
              ERROR_INVALID_PARAMETER);
    // The arguments are checked before the key is made: the refused calls with subkey A leave no
    // such key behind.
    EXPECT_TRUE(ReadSubKeyNames("").empty());
}

TEST_F(RegistryApiKeys, SetValueExWritesNamedValuesAndNullOrEmptyNameIsTheDefault)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "A", &key), ERROR_SUCCESS);
    EXPECT_EQ(SetNamed(key, "Version", "1.0"), ERROR_SUCCESS);
    // Null and the empty name address the same default value, so "second" below replaces "first",
    // while the named value Version is untouched.
    EXPECT_EQ(SetNamed(key, nullptr, "first"), ERROR_SUCCESS);
    EXPECT_EQ(ReadDefaultValue("A"), "first");
    EXPECT_EQ(SetNamed(key, "", "second"), ERROR_SUCCESS);
    EXPECT_EQ(ReadDefaultValue("A"), "second");
    EXPECT_EQ(ReadNamedValue("A", "Version"), "1.0");
    EXPECT_EQ(ReadNamedValue("A", "Missing"), std::nullopt);
    RegCloseKey(key);
}

TEST_F(RegistryApiKeys, SetValueExNeedsTheKeyToExist)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "A", &key), ERROR_SUCCESS);
    // Deleting works while a handle to the key is open. The handle stays valid and can be closed,
    // but writing through it reports a missing key and does not bring the key back.
    ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "A"), ERROR_SUCCESS);

    EXPECT_EQ(SetNamed(key, "Version", "1.0"), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(ReadSubKeyNames("").empty());
    RegCloseKey(key);
}

TEST_F(RegistryApiKeys, QueryValueReportsTheSizeAndRefusesShortBuffers)
{
    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "A", "value"), ERROR_SUCCESS);
    LONG size = 0;
    ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "A", nullptr, &size), ERROR_SUCCESS);
    // Sizes include the terminating zero: five characters of "value" and one more. A null buffer
    // asks for the size alone.
    EXPECT_EQ(size, 6);

    char buffer[6] = "xxxxx";
    // One byte too few. The call must report the needed size, 6, and leave the buffer as it was,
    // with no truncated text in it.
    size = 5;
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "A", buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6);
    EXPECT_STREQ(buffer, "xxxxx");

    size = 6;
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "A", buffer, &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "value");
}

TEST_F(RegistryApiKeys, QueryValueOfAKeyWithoutDefaultIsEmptyAndOfAMissingKeyFails)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "A", &key), ERROR_SUCCESS);
    char buffer[8] = "xxxxxxx";
    LONG size = sizeof buffer;
    EXPECT_EQ(RegQueryValue(key, "", buffer, &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "");
    // A key without a default value reads as an empty text, so the size is 1 for the terminating
    // zero. Only a key that does not exist is an error.
    EXPECT_EQ(size, 1);

    size = sizeof buffer;
    EXPECT_EQ(RegQueryValue(key, "Missing", buffer, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryApiKeys, EnumKeyListsSubkeysInCaseInsensitiveOrder)
{
    // Written in an order other than the expected one, so the result cannot come from the order of
    // insertion.
    for (const char* name : {"gamma", "Alpha", "beta"})
        ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, (std::string("Root\\") + name).c_str(), "x"), ERROR_SUCCESS);
    // A grandchild of Root; it must not turn up among the direct subkeys.
    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "Root\\beta\\deeper", "x"), ERROR_SUCCESS);
    HKEY root = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "Root", &root), ERROR_SUCCESS);

    EXPECT_EQ(EnumeratedKeys(root), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    char name[256];
    // Three subkeys have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(RegEnumKey(root, 3, name, sizeof name), ERROR_NO_MORE_ITEMS);
    // One byte short: "Alpha" needs 6 with its terminating zero.
    char small[5];
    EXPECT_EQ(RegEnumKey(root, 0, small, sizeof small), ERROR_MORE_DATA);
    RegCloseKey(root);
}

// One deletion below the key A, which holds Leaf and Parent\Child at the start. The name becomes
// the last part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct DeleteCase {
    const char* name;
    const char* subKey;
    LONG expected;
    std::vector<std::string> left; // subkeys of "A" afterwards
};

void PrintTo(const DeleteCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", subKey " << PrintedValue(c.subKey) << ", expected "
         << PrintedValue(c.expected) << ", left " << PrintedValue(c.left) << "}";
}

class RegistryApiDeleteKey : public RegistryTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(RegistryApiDeleteKey, DeletesOnlyKeysWithoutSubkeys)
{
    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "A\\Leaf", "x"), ERROR_SUCCESS);
    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "A\\Parent\\Child", "x"), ERROR_SUCCESS);
    HKEY a = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "A", &a), ERROR_SUCCESS);

    // "leaf" removes Leaf because case is ignored, Parent is refused while it has Child, and
    // "Parent\Child" removes the child but leaves Parent in place.
    EXPECT_EQ(RegDeleteKey(a, GetParam().subKey), GetParam().expected);
    EXPECT_EQ(ReadSubKeyNames("A"), GetParam().left);
    RegCloseKey(a);
}

INSTANTIATE_TEST_SUITE_P(, RegistryApiDeleteKey,
                         ::testing::Values(DeleteCase{"Leaf", "leaf", ERROR_SUCCESS, {"Parent"}},
                                           DeleteCase{"WithSubkeys", "Parent", ERROR_ACCESS_DENIED, {"Leaf", "Parent"}},
                                           DeleteCase{"Missing", "Other", ERROR_FILE_NOT_FOUND, {"Leaf", "Parent"}},
                                           DeleteCase{
                                               "NestedLeaf", "Parent\\Child", ERROR_SUCCESS, {"Leaf", "Parent"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryApiKeys, RootCannotBeDeleted)
{
    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "A", "x"), ERROR_SUCCESS);
    // An empty and a null subkey both mean the key of the handle itself, here the root. Both
    // deletions are refused and the contents stay.
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, ""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, nullptr), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadDefaultValue("A"), "x");
}

TEST_F(RegistryApiKeys, DeleteTreeRemovesTheKeyWithAllBelowItAndNothingElse)
{
    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32", "module"), ERROR_SUCCESS);
    ASSERT_EQ(WriteNamedValue("CLSID\\{A}\\InprocServer32", "ThreadingModel", "Apartment"), ERROR_SUCCESS);
    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "CLSID\\{A}\\MiscStatus\\1", "131473"), ERROR_SUCCESS);
    // Begins with the same characters as the key to be deleted. A deletion that compared plain
    // text prefixes, without regard to where a key name ends, would take this one too.
    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "CLSID\\{A}2", "neighbour"), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "clsid\\{a}"), ERROR_SUCCESS);

    EXPECT_EQ(ReadSubKeyNames("CLSID"), std::vector<std::string>{"{A}2"});
    EXPECT_EQ(ReadDefaultValue("CLSID\\{A}2"), "neighbour");
    // Nothing of the old tree comes back with a new key of the same name.
    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "CLSID\\{A}", "new"), ERROR_SUCCESS);
    // The new {A} must start out empty; subkeys left over from the deleted key would show up here.
    EXPECT_TRUE(ReadSubKeyNames("CLSID\\{A}").empty());
    EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "CLSID\\{B}"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryApiKeys, ClosedAndUnknownHandlesAreRefused)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "A", &key), ERROR_SUCCESS);
    // From here on the handle is stale, and the calls below must refuse it, including a second
    // close.
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    HKEY other = nullptr;
    LONG size = 0;
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKey(key, "", &other), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetDefault(key, "B", "x"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValue(key, "", nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKey(key, ""), ERROR_INVALID_HANDLE);
    // The predefined root handle is no ordinary one: closing it succeeds, and the root can still
    // be read afterwards.
    EXPECT_EQ(RegCloseKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
    EXPECT_TRUE(ReadSubKeyNames("A").empty());
}

class RegistryApiBadPath : public RegistryTest, public ::testing::WithParamInterface<const char*> {};

// A path with an empty part is refused as a whole. For "A\\B" and "A\" that means the valid first
// part A is not created either.
TEST_P(RegistryApiBadPath, IsRefusedWithoutCreatingAnything)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, GetParam(), &key), ERROR_BAD_PATHNAME);
    EXPECT_EQ(SetDefault(HKEY_CLASSES_ROOT, GetParam(), "x"), ERROR_BAD_PATHNAME);
    EXPECT_TRUE(ReadSubKeyNames("").empty());
}

// The empty part comes first, in the middle and last.
INSTANTIATE_TEST_SUITE_P(, RegistryApiBadPath, ::testing::Values("\\A", "A\\\\B", "A\\"));

TEST(RegistryApiWithoutFile, CallsFailWithBadDb)
{
    CloseCurrentRegistry();
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "A", &key), ERROR_BADDB);
    EXPECT_EQ(SetDefault(HKEY_CLASSES_ROOT, "A", "x"), ERROR_BADDB);
    EXPECT_EQ(ReadDefaultValue("A"), std::nullopt);
    EXPECT_FALSE(RegistryTransaction().Started());
    // Without a registry the listing is an empty text, not even the header that an open but empty
    // registry gives.
    EXPECT_EQ(RegistryListing(), "");
    EXPECT_FALSE(RegistryLastError().empty());
}

using RegistryApiFailingWrites = RegistryTest;

TEST_F(RegistryApiFailingWrites, RefuseWritesUnderTheChosenPathOnly)
{
    // The text is matched inside the path without regard to case, so it hits Node\TestID in any
    // class but not its neighbour ProgramID.
    SetFailingRegistryWrites("node\\testid");

    EXPECT_EQ(SetDefault(HKEY_CLASSES_ROOT, "CLSID\\{A}\\Node\\TestID", "%1"), ERROR_WRITE_FAULT);
    EXPECT_EQ(SetDefault(HKEY_CLASSES_ROOT, "CLSID\\{A}\\Node\\ProgramID", "94"), ERROR_SUCCESS);
    EXPECT_EQ(ReadSubKeyNames("CLSID\\{A}\\Node"), std::vector<std::string>{"ProgramID"});

    // Null switches the forced failures off again, and the same write that was refused now
    // succeeds.
    SetFailingRegistryWrites(nullptr);
    EXPECT_EQ(SetDefault(HKEY_CLASSES_ROOT, "CLSID\\{A}\\Node\\TestID", "%1"), ERROR_SUCCESS);
}

using RegistryApiGroups = RegistryTest;

TEST_F(RegistryApiGroups, TransactionKeepsItsWritesOnlyWhenCommitted)
{
    {
        // Never committed, so its destructor undoes the writes at the closing brace. Until then
        // the writes can be read. The block is needed: without it the next transaction would be
        // nested in this one.
        RegistryTransaction dropped;
        ASSERT_TRUE(dropped.Started());
        ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "Dropped\\A", "x"), ERROR_SUCCESS);
        EXPECT_EQ(ReadDefaultValue("Dropped\\A"), "x");
    }
    EXPECT_TRUE(ReadSubKeyNames("").empty());

    RegistryTransaction kept;
    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "Kept\\A", "x"), ERROR_SUCCESS);
    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "Kept\\B", "y"), ERROR_SUCCESS);
    EXPECT_EQ(kept.Commit(), ERROR_SUCCESS);
    EXPECT_EQ(ReadSubKeyNames("Kept"), (std::vector<std::string>{"A", "B"}));
}

TEST_F(RegistryApiGroups, InnerTransactionRollsBackOnlyItsOwnWrites)
{
    RegistryTransaction outer;
    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "Outer", "x"), ERROR_SUCCESS);
    {
        // Nested in the outer transaction and dropped at its brace, which undoes Inner alone. It
        // has to end before the outer commit, which then keeps Outer.
        RegistryTransaction inner;
        ASSERT_TRUE(inner.Started());
        ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "Inner", "y"), ERROR_SUCCESS);
    }
    ASSERT_EQ(outer.Commit(), ERROR_SUCCESS);
    EXPECT_EQ(ReadSubKeyNames(""), std::vector<std::string>{"Outer"});
}

using RegistryApiListingFormat = RegistryTest;

TEST_F(RegistryApiListingFormat, IsRegedit4WithSortedKeysAndValues)
{
    // The text holds a backslash and quotes, which the listing writes with a backslash before
    // each.
    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "b\\Child", "path\\to \"x\""), ERROR_SUCCESS);
    ASSERT_EQ(WriteNamedValue("b\\Child", "Zeta", "z"), ERROR_SUCCESS);
    // Sorts before "Zeta" only if case is ignored, as capital letters come first in plain byte
    // order. The default value, shown as @, precedes both.
    ASSERT_EQ(WriteNamedValue("b\\Child", "alpha", "a"), ERROR_SUCCESS);
    ASSERT_EQ(SetDefault(HKEY_CLASSES_ROOT, "A", ""), ERROR_SUCCESS);
    HKEY key = nullptr;
    // A key without values is listed by its bracketed line alone, whereas A, whose default is an
    // empty text, gets an @ line.
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "b\\Empty", &key), ERROR_SUCCESS);
    RegCloseKey(key);

    EXPECT_EQ(RegistryListing(),
              "REGEDIT4\n"
              "\n"
              "[HKEY_CLASSES_ROOT\\A]\n"
              "@=\"\"\n"
              "\n"
              "[HKEY_CLASSES_ROOT\\b]\n"
              "\n"
              "[HKEY_CLASSES_ROOT\\b\\Child]\n"
              "@=\"path\\\\to \\\"x\\\"\"\n"
              "\"alpha\"=\"a\"\n"
              "\"Zeta\"=\"z\"\n"
              "\n"
              "[HKEY_CLASSES_ROOT\\b\\Empty]\n"
              "\n");
}

// A line break in a key name, a value name or a value would start a line of its own.
TEST_F(RegistryApiListingFormat, EscapesWhatWouldBreakItsLines)
{
    // The line feed and the carriage return come out as the two-character forms \n and \r, and
    // backslashes and quotes are doubled or escaped, so that the entry stays on one line.
    ASSERT_EQ(WriteNamedValue("Odd\nKey", "name \"with\"\nbreak", "line1\nline2\r\\end\""), ERROR_SUCCESS);

    EXPECT_EQ(RegistryListing(),
              "REGEDIT4\n"
              "\n"
              "[HKEY_CLASSES_ROOT\\Odd\\nKey]\n"
              "\"name \\\"with\\\"\\nbreak\"=\"line1\\nline2\\r\\\\end\\\"\"\n"
              "\n");
}

TEST_F(RegistryApiListingFormat, OfAnEmptyRegistryIsTheHeaderOnly) { EXPECT_EQ(RegistryListing(), "REGEDIT4\n\n"); }

} // namespace
