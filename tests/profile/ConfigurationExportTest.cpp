// The module's configuration export: its description against the pages' dialog templates, and
// its conversions between NV bytes and full-precision texts.
#include "interfaces/ConfigurationExport.h"
#include "res/ModuleResources.h"
#include "tests/support/PrintedValue.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <sstream>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

class ConfigurationExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_module = dlopen(ZR3_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_module, nullptr) << dlerror();
        m_describe = reinterpret_cast<Zr3GetConfigurationFunction>(dlsym(m_module, ZR3_CONFIGURATION_EXPORT));
        ASSERT_NE(m_describe, nullptr) << "the module lacks " << ZR3_CONFIGURATION_EXPORT;
        m_configuration = m_describe(ZR3_CONFIGURATION_VERSION);
        ASSERT_NE(m_configuration, nullptr);
    }
    void TearDown() override
    {
        if (m_module)
            dlclose(m_module);
    }

    int FieldIndex(const std::string& page, int controlId) const
    {
        for (int i = 0; i < m_configuration->fieldCount; ++i)
            if (m_configuration->fields[i].page == page && m_configuration->fields[i].controlId == controlId)
                return i;
        ADD_FAILURE() << "no field " << controlId << " on " << page;
        return -1;
    }

    std::string Text(int field, const Bytes& bytes) const
    {
        char text[32] = {};
        const int32_t length =
            m_configuration->bytesToText(field, bytes.data(), static_cast<int32_t>(bytes.size()), text, sizeof text);
        return length < 0 ? "(bad call)" : std::string(text, static_cast<std::size_t>(length));
    }

    int32_t ToBytes(int field, const std::string& text, Bytes& bytes) const
    {
        bytes.assign(2, 0xEE);
        return m_configuration->textToBytes(field, text.c_str(), bytes.data(), static_cast<int32_t>(bytes.size()));
    }

    void* m_module = nullptr;
    Zr3GetConfigurationFunction m_describe = nullptr;
    const Zr3Configuration* m_configuration = nullptr;
};

// The page's template, found through the caption string it shares its id with.
const DialogTemplate* TemplateOfPage(const std::string& caption)
{
    const ResourceSet& resources = ZR3ModuleResources();
    for (const StringResource& string : resources.strings)
        if (caption == string.text)
            return resources.FindDialog(string.id);
    return nullptr;
}

const DialogItem* ItemWithId(const DialogTemplate& dialog, int id)
{
    for (const DialogItem& item : dialog.items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// A label's text on one line: "Light\nramp time" is "Light ramp time".
std::string OneLine(const std::string& text)
{
    std::istringstream words(text);
    std::string word, line;
    while (words >> word)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

bool HasStatic(const DialogTemplate& dialog, ControlKind kind, const std::string& text)
{
    for (const DialogItem& item : dialog.items)
        if (item.kind == kind && OneLine(item.text) == text)
            return true;
    return false;
}

bool Inside(const DialogItem& inner, const DialogItem& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
        inner.y + inner.cy <= outer.y + outer.cy;
}

// The control stands inside a group box with the group's text.
bool InGroup(const DialogTemplate& dialog, const DialogItem& control, const std::string& group)
{
    for (const DialogItem& item : dialog.items)
        if (item.kind == ControlKind::GroupBox && item.text == group && Inside(control, item))
            return true;
    return false;
}

void ExpectShownByItsPage(const char* page, int controlId, const char* label, const char* group, ControlKind kind)
{
    SCOPED_TRACE(std::string(page) + " control " + std::to_string(controlId));
    const DialogTemplate* dialog = TemplateOfPage(page);
    ASSERT_NE(dialog, nullptr) << "no page with that caption";
    const DialogItem* control = ItemWithId(*dialog, controlId);
    ASSERT_NE(control, nullptr) << "the page's template has no such control";
    EXPECT_EQ(control->kind, kind);
    if (kind == ControlKind::Edit) {
        EXPECT_EQ(control->style & ES_READONLY, 0u) << "a configuration field must be editable";
    }
    EXPECT_TRUE(HasStatic(*dialog, ControlKind::Static, label)) << "no label \"" << label << "\" on the page";
    if (*group != '\0') {
        EXPECT_TRUE(InGroup(*dialog, *control, group)) << "not inside group box \"" << group << "\"";
    }
}

TEST_F(ConfigurationExportTest, EveryFieldAndCheckBoxIsAnEditableControlOfItsPageUnderItsLabelAndGroup)
{
    EXPECT_EQ(m_configuration->version, ZR3_CONFIGURATION_VERSION);
    EXPECT_GE(m_configuration->size, sizeof(Zr3Configuration));
    EXPECT_STREQ(m_configuration->programId, "94 5A 52 33 5F 36 62 2E");
    EXPECT_STREQ(m_configuration->pluginVersion, "1.0.0.1");
    ASSERT_GT(m_configuration->fieldCount, 0);
    ASSERT_GT(m_configuration->checkBoxCount, 0);
    for (int i = 0; i < m_configuration->fieldCount; ++i) {
        const Zr3ConfigField& field = m_configuration->fields[i];
        ExpectShownByItsPage(field.page, field.controlId, field.label, field.group, ControlKind::Edit);
        EXPECT_LT(field.lowest, field.highest);
        EXPECT_TRUE(field.byteCount == 1 || field.byteCount == 2);
    }
    for (int i = 0; i < m_configuration->checkBoxCount; ++i) {
        const Zr3ConfigCheckBox& box = m_configuration->checkBoxes[i];
        ExpectShownByItsPage(box.page, box.controlId, box.label, box.group, ControlKind::CheckBox);
        EXPECT_LT(box.byteIndex, box.byteCount);
        EXPECT_EQ(box.mask & (box.mask - 1), 0) << "one bit per check box";
    }
}

TEST_F(ConfigurationExportTest, CheckBoxesOfTheSharedFlagNvOwnDistinctBitsOfByte1)
{
    struct Expected {
        const char* page;
        int controlId;
        uint8_t mask;
    };
    const Expected expected[] = {
        {"Zone 1", 208, 0x01}, {"Zone 1", 209, 0x04}, {"Zone 2", 237, 0x08}, {"Zone 2", 238, 0x20}};
    ASSERT_EQ(m_configuration->checkBoxCount, 4);
    for (int i = 0; i < 4; ++i) {
        const Zr3ConfigCheckBox& box = m_configuration->checkBoxes[i];
        EXPECT_STREQ(box.page, expected[i].page);
        EXPECT_EQ(box.controlId, expected[i].controlId);
        EXPECT_EQ(box.nv, 40);
        EXPECT_EQ(box.byteCount, 2);
        EXPECT_EQ(box.byteIndex, 1);
        EXPECT_EQ(box.mask, expected[i].mask);
    }
}

TEST_F(ConfigurationExportTest, TheReadOnlyValuesAndTheResetCommandAreNotConfiguration)
{
    for (int i = 0; i < m_configuration->fieldCount; ++i) {
        const Zr3ConfigField& field = m_configuration->fields[i];
        EXPECT_NE(field.nv, 45) << "the run-hour reset command";
        EXPECT_FALSE(std::string(field.page) == "Lux" || std::string(field.page) == "Node information");
    }
}

TEST_F(ConfigurationExportTest, AnotherVersionOfTheInterfaceIsNotServed)
{
    EXPECT_EQ(m_describe(ZR3_CONFIGURATION_VERSION + 1), nullptr);
    EXPECT_EQ(m_describe(0), nullptr);
}

struct TextCase {
    const char* page;
    int controlId;
    Bytes bytes;
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << "{page " << PrintedValue(c.page) << ", controlId " << PrintedValue(c.controlId) << ", bytes "
         << PrintedValue(c.bytes) << ", text " << PrintedValue(c.text) << "}";
}

class ConfigurationExportTextTest : public ConfigurationExportTest, public testing::WithParamInterface<TextCase> {};

TEST_P(ConfigurationExportTextTest, BytesGiveTheFullPrecisionTextAndTheTextGivesThemBack)
{
    const TextCase& c = GetParam();
    const int field = FieldIndex(c.page, c.controlId);
    EXPECT_EQ(Text(field, c.bytes), c.text);
    Bytes bytes;
    EXPECT_EQ(ToBytes(field, c.text, bytes), ZR3_TEXT_ACCEPTED);
    bytes.resize(c.bytes.size());
    EXPECT_EQ(bytes, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    , ConfigurationExportTextTest,
    testing::Values(
        TextCase{"Movementdetector", 202, {0x00, 0x7D}, "12.5"}, // hold time, shown as 12
        TextCase{"Movementdetector", 202, {0x0B, 0xB8}, "300"},
        TextCase{"Movementdetector", 202, {0xFF, 0xFF}, "invalid"},
        TextCase{"Movementdetector", 202, {0xFF, 0xFE}, "6553.4"},
        TextCase{"Movementdetector", 204, {0x01, 0xF4}, "0.5"},   // heartbeat
        TextCase{"Movementdetector", 204, {0x00, 0x0B}, "0.011"}, // one step above what 0.011 * 1000 truncates to
        TextCase{"Movementdetector", 204, {0xFF, 0xFF}, "invalid"},
        TextCase{"Zone 1", 216, {0x4B}, "37.5"}, // min light level, shown as 38
        TextCase{"Zone 1", 216, {0xC8}, "100"}, TextCase{"Zone 1", 215, {0xFF, 0xFF}, "65535"}, // maintained lux level
        TextCase{"Manual control", 224, {0xFB}, "-5"},                                          // switch ramp time
        TextCase{"Manual control", 224, {0x7F}, "127"}));

struct EntryCase {
    const char* page;
    int controlId;
    const char* text;
    int32_t verdict;
    Bytes bytes; // when accepted
};

void PrintTo(const EntryCase& c, std::ostream* out)
{
    *out << "{page " << PrintedValue(c.page) << ", controlId " << PrintedValue(c.controlId) << ", text "
         << PrintedValue(c.text) << ", verdict " << PrintedValue(c.verdict) << ", bytes " << PrintedValue(c.bytes)
         << "}";
}

class ConfigurationExportEntryTest : public ConfigurationExportTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(ConfigurationExportEntryTest, TextsAreReadStrictlyWithinTheFieldsRange)
{
    const EntryCase& c = GetParam();
    Bytes bytes;
    EXPECT_EQ(ToBytes(FieldIndex(c.page, c.controlId), c.text, bytes), c.verdict);
    if (c.verdict == ZR3_TEXT_ACCEPTED) {
        bytes.resize(c.bytes.size());
        EXPECT_EQ(bytes, c.bytes);
    } else {
        EXPECT_EQ(bytes, (Bytes{0xEE, 0xEE})) << "a refused text leaves the bytes alone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    , ConfigurationExportEntryTest,
    testing::Values(EntryCase{"Zone 1", 217, "130", ZR3_TEXT_OUT_OF_RANGE, {}},
                    EntryCase{"Zone 1", 217, "-0.5", ZR3_TEXT_OUT_OF_RANGE, {}},
                    EntryCase{"Zone 1", 217, " 37.5 ", ZR3_TEXT_ACCEPTED, {0x4B}},
                    EntryCase{"Zone 1", 217, "3.75e1", ZR3_TEXT_ACCEPTED, {0x4B}},
                    EntryCase{"Zone 1", 217, "", ZR3_TEXT_EMPTY, {}},
                    EntryCase{"Zone 1", 217, "abc", ZR3_TEXT_NOT_A_NUMBER, {}},
                    EntryCase{"Zone 1", 217, "1,5", ZR3_TEXT_NOT_A_NUMBER, {}},
                    EntryCase{"Zone 1", 217, "invalid", ZR3_TEXT_NOT_A_NUMBER, {}}, // only times have it
                    EntryCase{"Movementdetector", 202, "6553.5", ZR3_TEXT_OUT_OF_RANGE, {}},
                    EntryCase{"Movementdetector", 202, " invalid ", ZR3_TEXT_ACCEPTED, {0xFF, 0xFF}},
                    EntryCase{
                        "Movementdetector", 202, "12.57", ZR3_TEXT_ACCEPTED, {0x00, 0x7D}}, // finer digits truncated
                    EntryCase{"Movementdetector", 204, "65.535", ZR3_TEXT_OUT_OF_RANGE, {}},
                    EntryCase{"Manual control", 224, "2.7", ZR3_TEXT_ACCEPTED, {0x02}},
                    EntryCase{"Manual control", 224, "-129", ZR3_TEXT_OUT_OF_RANGE, {}},
                    EntryCase{"Zone 2", 231, "nan", ZR3_TEXT_NOT_A_NUMBER, {}}));

// Every value a field can hold comes back from its own text, for one field of each kind; the
// levels above 100 % are the values a typed entry may not reach.
TEST_F(ConfigurationExportTest, EveryValueSurvivesItsTextExceptLevelsAbove100Percent)
{
    std::vector<int32_t> seenKinds;
    for (int i = 0; i < m_configuration->fieldCount; ++i) {
        const Zr3ConfigField& field = m_configuration->fields[i];
        if (std::find(seenKinds.begin(), seenKinds.end(), field.kind) != seenKinds.end())
            continue;
        seenKinds.push_back(field.kind);
        const int values = field.byteCount == 2 ? 65536 : 256;
        int lost = 0;
        for (int v = 0; v < values; ++v) {
            const Bytes raw = field.byteCount == 2 ? Bytes{uint8_t(v >> 8), uint8_t(v)} : Bytes{uint8_t(v)};
            Bytes back;
            const bool accepted = ToBytes(i, Text(i, raw), back) == ZR3_TEXT_ACCEPTED;
            back.resize(raw.size());
            const bool mayBeRefused = field.kind == ZR3_VALUE_PERCENT && v > 200;
            if (mayBeRefused ? accepted : !accepted || back != raw)
                ++lost;
        }
        EXPECT_EQ(lost, 0) << field.label << " (kind " << field.kind << ")";
    }
    EXPECT_EQ(seenKinds.size(), 5u);
}

TEST_F(ConfigurationExportTest, BadCallsAreRefused)
{
    char text[32];
    uint8_t bytes[2] = {0, 0};
    uint8_t one[1] = {0};
    const int holdTime = FieldIndex("Movementdetector", 202);
    EXPECT_EQ(m_configuration->bytesToText(m_configuration->fieldCount, bytes, 2, text, sizeof text),
              ZR3_TEXT_BAD_CALL);
    EXPECT_EQ(m_configuration->bytesToText(-1, bytes, 2, text, sizeof text), ZR3_TEXT_BAD_CALL);
    EXPECT_EQ(m_configuration->bytesToText(holdTime, one, 1, text, sizeof text), ZR3_TEXT_BAD_CALL) << "too few bytes";
    EXPECT_EQ(m_configuration->bytesToText(holdTime, bytes, 2, text, 1), ZR3_TEXT_BAD_CALL) << "no room for the text";
    EXPECT_EQ(m_configuration->textToBytes(holdTime, "1", one, 1), ZR3_TEXT_BAD_CALL) << "no room for the bytes";
    EXPECT_EQ(m_configuration->textToBytes(holdTime, nullptr, bytes, 2), ZR3_TEXT_BAD_CALL);
}
} // namespace
