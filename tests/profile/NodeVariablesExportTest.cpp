// The module's NV export, loaded from the module: its list against the pages' own tables, and
// the texts it gives for values as the pages show them.
#include "interfaces/NodeVariablesExport.h"
#include "interfaces/ConfigurationExport.h"
#include "pages/CPage2PropPage.h"
#include "pages/CPage3PropPage.h"
#include "pages/CPage4PropPage.h"
#include "pages/CPage5PropPage.h"
#include "pages/CPage6PropPage.h"
#include "pages/CPage7PropPage.h"
#include "res/ModuleResources.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

// Loads the module anew for each test and asks it for its NV table. The table comes from the
// module and is not freed here; use it only between SetUp and TearDown, while the module is open.
class NodeVariablesExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here, where dlerror can name it, instead of at
        // some later call. RTLD_LOCAL keeps the module's symbols out of the lookups of libraries
        // loaded later.
        m_module = dlopen(ZR3_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_module, nullptr) << dlerror();
        m_describe = reinterpret_cast<Zr3GetNodeVariablesFunction>(dlsym(m_module, ZR3_NODE_VARIABLES_EXPORT));
        ASSERT_NE(m_describe, nullptr) << "the module lacks " << ZR3_NODE_VARIABLES_EXPORT;
        m_nvs = m_describe(ZR3_NODE_VARIABLES_VERSION);
        ASSERT_NE(m_nvs, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when the handle may still be null.
        if (m_module)
            dlclose(m_module);
    }

    // The field of the NV on the page with the control; null when there is none.
    const Zr3NvField* FieldOf(LONG nv, const std::string& page, int controlId) const
    {
        // The index comes from a page's table, so one outside the export gives null rather than a
        // read past the array.
        if (nv < 0 || nv >= m_nvs->count)
            return nullptr;
        const Zr3NodeVariable& variable = m_nvs->nvs[nv];
        // Page and control ID must both match; an ID that occurs on two pages would otherwise find
        // the wrong field.
        for (int i = 0; i < variable.fieldCount; ++i)
            if (variable.fields[i].page == page && variable.fields[i].controlId == controlId)
                return &variable.fields[i];
        return nullptr;
    }

    // Calls the export's text function with a buffer of the given size. A negative length becomes
    // "(bad call)", which keeps a refusal apart from a valid empty text. The number of bytes is
    // passed along, so a test can offer too few, and a small textSize tests a buffer that is too
    // short.
    std::string Shown(int nv, int field, const Bytes& bytes, int textSize = 64) const
    {
        std::vector<char> text(static_cast<std::size_t>(textSize), '\0');
        const int32_t length =
            m_nvs->shownText(nv, field, bytes.data(), static_cast<int32_t>(bytes.size()), text.data(), textSize);
        return length < 0 ? "(bad call)" : std::string(text.data(), static_cast<std::size_t>(length));
    }

    void* m_module = nullptr;
    Zr3GetNodeVariablesFunction m_describe = nullptr;
    const Zr3NodeVariables* m_nvs = nullptr;
};

// A missing caption gives an empty string, which the table test rejects before it looks up any
// field.
std::string CaptionOf(UINT pageId)
{
    const char* caption = ZR3ModuleResources().FindString(static_cast<int>(pageId));
    return caption != nullptr ? caption : "";
}

// Every value a page shows, and the NVs a page writes, as its own tables give them.
struct PageUse {
    std::string page;
    std::vector<ShownValue> shown;
    std::vector<WrittenValue> written;
};

void Add(std::vector<ShownValue>& to, std::span<const ShownValue> values)
{
    to.insert(to.end(), values.begin(), values.end());
}

void Add(std::vector<WrittenValue>& to, std::span<const WrittenValue> values)
{
    to.insert(to.end(), values.begin(), values.end());
}

PageUse UseOf(UINT pageId, const PageTables& tables)
{
    PageUse use{CaptionOf(pageId), {}, {}};
    Add(use.shown, tables.liveValues);
    Add(use.shown, tables.configValues);
    Add(use.written, tables.writtenValues);
    return use;
}

// Zone pages keep their configuration and written values in two lists, before and after the flags.
// Joining them leaves out the flags themselves, which the table test therefore checks separately.
PageUse UseOf(UINT pageId, const ZoneLayout& layout)
{
    PageUse use{CaptionOf(pageId), {}, {}};
    Add(use.shown, layout.liveValues);
    Add(use.shown, layout.configValuesBeforeFlags);
    Add(use.shown, layout.configValuesAfterFlags);
    Add(use.written, layout.writtenBeforeFlags);
    Add(use.written, layout.writtenAfterFlags);
    return use;
}

std::vector<PageUse> AllPageUses()
{
    return {UseOf(CPage2PropPage::PageId, CPage2PropPage::Tables()),
            UseOf(CPage3PropPage::PageId, CPage3PropPage::Tables()),
            UseOf(CPage4PropPage::PageId, CPage4PropPage::Layout()),
            UseOf(CPage5PropPage::PageId, CPage5PropPage::Layout()),
            UseOf(CPage6PropPage::PageId, CPage6PropPage::Tables()),
            UseOf(CPage7PropPage::PageId, CPage7PropPage::Tables())};
}

// The switch has no default, so a compiler that checks enumerations can warn when a ValueKind is
// added without a case here.
int32_t ExportedKind(ValueKind kind)
{
    switch (kind) {
    case ValueKind::TimeSec: return ZR3_VALUE_TIME_SEC;
    case ValueKind::Heartbeat: return ZR3_VALUE_HEARTBEAT;
    case ValueKind::Percent: return ZR3_VALUE_PERCENT;
    case ValueKind::Uint16: return ZR3_VALUE_UINT16;
    case ValueKind::SignedByte: return ZR3_VALUE_SIGNED_BYTE;
    }
    return -1;
}

TEST_F(NodeVariablesExportTest, ListsEveryNvInIndexOrderUnderAUniqueNameThatSaysItsDirection)
{
    EXPECT_EQ(m_nvs->version, ZR3_NODE_VARIABLES_VERSION);
    // A larger size is accepted; a smaller one would mean that the module's structure lacks
    // members this test reads.
    EXPECT_GE(m_nvs->size, sizeof(Zr3NodeVariables));
    EXPECT_STREQ(m_nvs->programId, "94 5A 52 33 5F 36 62 2E");
    // Indexes therefore run from 0 to 61, and the refusal test uses 62 as the first one past the
    // end.
    ASSERT_EQ(m_nvs->count, 62);
    // Names are compared in lower case, so two that differ only in case count as duplicates.
    std::set<std::string> lowered;
    for (int i = 0; i < m_nvs->count; ++i) {
        const Zr3NodeVariable& nv = m_nvs->nvs[i];
        SCOPED_TRACE("NV " + std::to_string(i));
        EXPECT_EQ(nv.index, i);
        ASSERT_NE(nv.name, nullptr);
        std::string name = nv.name;
        EXPECT_EQ(name.substr(0, 3), nv.direction == ZR3_NV_OUTPUT ? "nvo" : "nvi");
        for (char& c : name) {
            // The cast matters because std::isalnum and std::tolower are undefined for negative
            // char values other than EOF.
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << name;
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_TRUE(lowered.insert(name).second) << "two NVs are named " << nv.name << " in some case";
        EXPECT_TRUE(nv.length == 1 || nv.length == 2) << nv.length;
    }
}

// Each value a page's table shows is a field of its NV with the page's kind and place; the
// bytes it reads and writes lie within the NV; an NV a page writes is an input.
TEST_F(NodeVariablesExportTest, EveryValueOfThePagesTablesIsAFieldOfItsNvAndFitsIt)
{
    // Counts the table values found in the export. The loop proves that each table value is
    // exported; the comparison with exportedCount below covers the opposite direction, an exported
    // field that no table has.
    std::size_t shownCount = 0;
    for (const PageUse& use : AllPageUses()) {
        ASSERT_FALSE(use.page.empty());
        for (const ShownValue& value : use.shown) {
            SCOPED_TRACE(use.page + " control " + std::to_string(value.controlId));
            const Zr3NvField* field = FieldOf(value.nv, use.page, value.controlId);
            ASSERT_NE(field, nullptr) << "NV " << value.nv << " does not list the field";
            EXPECT_EQ(field->kind, ExportedKind(value.kind));
            EXPECT_EQ(field->firstByte, value.firstByte);
            // The end of the value may equal the length but not pass it: two bytes from byte 0 fit
            // a two-byte NV, while two bytes from byte 1 would end at 3 and fail.
            EXPECT_LE(value.firstByte + RowOf(value.kind).byteCount, m_nvs->nvs[value.nv].length);
            ++shownCount;
        }
        for (const WrittenValue& value : use.written) {
            SCOPED_TRACE(use.page + " control " + std::to_string(value.controlId));
            // This must stop the test on failure, as the next line indexes the array with the same
            // number.
            ASSERT_LT(value.nv, m_nvs->count);
            const Zr3NodeVariable& nv = m_nvs->nvs[value.nv];
            EXPECT_EQ(nv.direction, ZR3_NV_INPUT) << nv.name;
            EXPECT_EQ(nv.length, RowOf(value.kind).byteCount) << nv.name << ": a write sends the whole NV";
            const Zr3NvField* field = FieldOf(value.nv, use.page, value.controlId);
            ASSERT_NE(field, nullptr);
            EXPECT_STREQ(field->label, value.label);
        }
    }
    // Fields of kind 0 are skipped because they are the flag check boxes, which the pages' value
    // tables do not contain.
    std::size_t exportedCount = 0;
    for (int i = 0; i < m_nvs->count; ++i)
        for (int f = 0; f < m_nvs->nvs[i].fieldCount; ++f)
            exportedCount += m_nvs->nvs[i].fields[f].kind != 0 ? 1 : 0;
    EXPECT_EQ(exportedCount, shownCount) << "the export lists a field no page table has";

    // The four check boxes share a single byte of this NV, so all of them carry the same firstByte
    // and have no value kind.
    const Zr3NodeVariable& flags = m_nvs->nvs[ZoneFlagsNv];
    EXPECT_EQ(flags.direction, ZR3_NV_INPUT);
    EXPECT_EQ(flags.length, ZoneFlagsByteCount);
    ASSERT_EQ(flags.fieldCount, 4) << "the four automatic switch-on check boxes";
    for (int f = 0; f < flags.fieldCount; ++f) {
        EXPECT_EQ(flags.fields[f].kind, 0);
        EXPECT_EQ(flags.fields[f].firstByte, ZoneFlagsByte);
    }
}

struct ShownCase {
    int nv;
    Bytes bytes;
    std::vector<std::string> texts; // of each field, in order
};

// GoogleTest finds this overload by the argument's type and prints the case readably in failures;
// without it the structure would appear as raw bytes.
void PrintTo(const ShownCase& c, std::ostream* out)
{
    *out << "{nv " << c.nv << ", bytes " << testing::PrintToString(c.bytes) << ", texts "
         << testing::PrintToString(c.texts) << "}";
}

class NodeVariablesShownTextTest : public NodeVariablesExportTest, public testing::WithParamInterface<ShownCase> {};

TEST_P(NodeVariablesShownTextTest, GivesWhatThePagesShow)
{
    // The complete list of texts is compared, so a missing or extra field fails too. A case with
    // no texts states that its NV has no field at all.
    const ShownCase& c = GetParam();
    std::vector<std::string> texts;
    for (int field = 0; field < m_nvs->nvs[c.nv].fieldCount; ++field)
        texts.push_back(Shown(c.nv, field, c.bytes));
    EXPECT_EQ(texts, c.texts);
}

// Two-byte numbers have the high byte first: 0x00 0x7D is 125 and shows as "12", the remainder
// dropped, and 0x01 0xF4 is 500. The byte 0xC8 is 200 and shows as "100", and 0xFB is 251, or -5
// as a signed byte. NVs 8 and 57 get the same bytes but show "100" and "Open", so the text depends
// on the NV. 0x0D has bits 0, 2 and 3 set, so the check boxes are not listed in bit order from bit
// 0.
INSTANTIATE_TEST_SUITE_P(, NodeVariablesShownTextTest,
                         testing::Values(ShownCase{1, {0x00, 0x7D}, {"12"}}, // hold time in whole seconds
                                         ShownCase{4, {0x00}, {"Occupied"}}, ShownCase{4, {0x01}, {"Unoccupied"}},
                                         ShownCase{4, {0x07}, {""}}, // the page leaves the field as it is
                                         ShownCase{24, {0x01, 0xF4}, {"500"}},
                                         ShownCase{8, {0xC8, 0x01}, {"100"}}, // a switch's level byte
                                         ShownCase{57, {0xC8, 0x01}, {"Open"}}, ShownCase{38, {0xFB}, {"-5"}},
                                         ShownCase{40, {0x00, 0x0D}, {"checked", "checked", "checked", "unchecked"}},
                                         ShownCase{45, {0x00, 0x0B}, {}}, // the reset command: no page shows it
                                         ShownCase{42, {0x00, 0x00}, {}}));

struct UnitCase {
    int nv;
    const char* unit; // of its first field
};

class NodeVariablesUnitTest : public NodeVariablesExportTest, public testing::WithParamInterface<UnitCase> {};

TEST_P(NodeVariablesUnitTest, IsTheTextThePageShowsBesideTheField)
{
    const Zr3NodeVariable& nv = m_nvs->nvs[GetParam().nv];
    // Guards the access to the first field below.
    ASSERT_GT(nv.fieldCount, 0);
    // EXPECT_STREQ tells null from an empty string, so a field without a unit must export "" and
    // not a null pointer.
    EXPECT_STREQ(nv.fields[0].unit, GetParam().unit) << nv.name;
}

INSTANTIATE_TEST_SUITE_P(, NodeVariablesUnitTest,
                         testing::Values(UnitCase{1, "s"}, UnitCase{24, "Lux"}, UnitCase{55, "%"},
                                         UnitCase{53, "hours"}, UnitCase{58, "Lux"}, UnitCase{4, ""}, UnitCase{57, ""},
                                         UnitCase{40, ""}));

// Covers both ways to be refused: the describing function returns null for a version one too high
// or zero, and the text function returns a negative length, which Shown turns into "(bad call)".
TEST_F(NodeVariablesExportTest, BadCallsAndOtherVersionsAreRefused)
{
    EXPECT_EQ(m_describe(ZR3_NODE_VARIABLES_VERSION + 1), nullptr);
    EXPECT_EQ(m_describe(0), nullptr);
    EXPECT_EQ(Shown(62, 0, {0x00, 0x00}), "(bad call)") << "no such NV";
    EXPECT_EQ(Shown(-1, 0, {0x00, 0x00}), "(bad call)");
    EXPECT_EQ(Shown(1, 1, {0x00, 0x00}), "(bad call)") << "no such field";
    EXPECT_EQ(Shown(1, 0, {0x00}), "(bad call)") << "fewer bytes than the NV has";
    // "Unoccupied" has ten characters and the buffer five; the call has to fail rather than return
    // a shortened text.
    EXPECT_EQ(Shown(4, 0, {0x01}, 5), "(bad call)") << "no room for \"Unoccupied\"";
}
} // namespace
