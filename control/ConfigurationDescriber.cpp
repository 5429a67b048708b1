#include "control/ConfigurationDescriber.h"

#include "codec/Snvt.h"
#include "control/NodeKeys.h"
#include "pages/CPage2PropPage.h"
#include "pages/CPage4PropPage.h"
#include "pages/CPage5PropPage.h"
#include "pages/CPage6PropPage.h"
#include "pages/CPage7PropPage.h"
#include "pages/ExactText.h"
#include "res/ModuleResources.h"

#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {
// Built in place once, on first use, so that the pointers into its members stay valid.
struct Description {
    Description();

    std::vector<Zr3ConfigField> fields;
    std::vector<ValueKind> kinds; // of fields, by index
    std::vector<Zr3ConfigCheckBox> checkBoxes;
    std::string pluginVersion;
    Zr3Configuration configuration{};
};

void AddFields(Description& description, UINT pageId, std::span<const WrittenValue> values)
{
    for (const WrittenValue& value : values) {
        const ValueKindRow& row = RowOf(value.kind);
        description.fields.push_back({CaptionOf(pageId), value.controlId, value.label,
                                      value.group != nullptr ? value.group : "", value.nv, row.byteCount,
                                      ExportedKindOf(value.kind), row.range.lowest, row.range.highest, row.range.text});
        description.kinds.push_back(value.kind);
    }
}

// The zone pages mirror the flag byte before they test a flag bit, so a flag bit's place on the
// wire is the mirror of its mask.
void AddZone(Description& description, UINT pageId, const ZoneLayout& layout)
{
    AddFields(description, pageId, layout.writtenBeforeFlags);
    AddFields(description, pageId, layout.writtenAfterFlags);
    for (const ZoneFlag& flag : layout.flags)
        description.checkBoxes.push_back({CaptionOf(pageId), flag.checkBoxId, flag.label, flag.group, ZoneFlagsNv,
                                          ZoneFlagsByteCount, ZoneFlagsByte,
                                          ReverseFlagBits(SetFlagBit(0, flag.flagBit))});
}

std::string VersionText(const VersionResource& version)
{
    std::string text;
    for (WORD part : version.fileVersion) {
        if (!text.empty())
            text += '.';
        text += std::to_string(part);
    }
    return text;
}

const Description& TheDescription();

int32_t BytesToText(int32_t field, const uint8_t* bytes, int32_t count, char* text, int32_t textSize)
{
    const Description& description = TheDescription();
    if (field < 0 || static_cast<std::size_t>(field) >= description.fields.size() || bytes == nullptr ||
        text == nullptr || count < description.fields[field].byteCount)
        return ZR3_TEXT_BAD_CALL;
    const std::string value = ExactTextOf(description.kinds[field], bytes);
    if (textSize < 0 || value.size() >= static_cast<std::size_t>(textSize))
        return ZR3_TEXT_BAD_CALL;
    std::memcpy(text, value.c_str(), value.size() + 1);
    return static_cast<int32_t>(value.size());
}

int32_t VerdictCode(EntryVerdict verdict)
{
    switch (verdict) {
    case EntryVerdict::Accepted: return ZR3_TEXT_ACCEPTED;
    case EntryVerdict::Empty: return ZR3_TEXT_EMPTY;
    case EntryVerdict::NotANumber: return ZR3_TEXT_NOT_A_NUMBER;
    case EntryVerdict::OutOfRange: return ZR3_TEXT_OUT_OF_RANGE;
    }
    return ZR3_TEXT_BAD_CALL;
}

int32_t TextToBytes(int32_t field, const char* text, uint8_t* bytes, int32_t bytesSize)
{
    const Description& description = TheDescription();
    if (field < 0 || static_cast<std::size_t>(field) >= description.fields.size() || text == nullptr ||
        bytes == nullptr || bytesSize < description.fields[field].byteCount)
        return ZR3_TEXT_BAD_CALL;
    BYTE encoded[2] = {};
    const EntryVerdict verdict = ReadExactText(description.kinds[field], text, encoded);
    if (verdict == EntryVerdict::Accepted)
        std::memcpy(bytes, encoded, static_cast<std::size_t>(description.fields[field].byteCount));
    return VerdictCode(verdict);
}

Description::Description()
{
    AddFields(*this, CPage2PropPage::PageId, CPage2PropPage::Tables().writtenValues);
    AddZone(*this, CPage4PropPage::PageId, CPage4PropPage::Layout());
    AddZone(*this, CPage5PropPage::PageId, CPage5PropPage::Layout());
    AddFields(*this, CPage6PropPage::PageId, CPage6PropPage::Tables().writtenValues);
    AddFields(*this, CPage7PropPage::PageId, CPage7PropPage::Tables().writtenValues);
    pluginVersion = VersionText(*ZR3ModuleResources().version);

    configuration.version = ZR3_CONFIGURATION_VERSION;
    configuration.size = sizeof(Zr3Configuration);
    configuration.programId = ZR3ProgramIdText;
    configuration.pluginVersion = pluginVersion.c_str();
    configuration.fieldCount = static_cast<int32_t>(fields.size());
    configuration.fields = fields.data();
    configuration.checkBoxCount = static_cast<int32_t>(checkBoxes.size());
    configuration.checkBoxes = checkBoxes.data();
    configuration.bytesToText = BytesToText;
    configuration.textToBytes = TextToBytes;
}

const Description& TheDescription()
{
    static const Description description;
    return description;
}
} // namespace

int32_t ExportedKindOf(ValueKind kind)
{
    switch (kind) {
    case ValueKind::TimeSec: return ZR3_VALUE_TIME_SEC;
    case ValueKind::Heartbeat: return ZR3_VALUE_HEARTBEAT;
    case ValueKind::Percent: return ZR3_VALUE_PERCENT;
    case ValueKind::Uint16: return ZR3_VALUE_UINT16;
    case ValueKind::SignedByte: return ZR3_VALUE_SIGNED_BYTE;
    }
    return 0;
}

const char* CaptionOf(UINT pageId)
{
    const char* caption = ZR3ModuleResources().FindString(static_cast<int>(pageId));
    return caption != nullptr ? caption : "";
}

const Zr3Configuration* DescribeConfiguration(uint32_t version)
{
    if (version != ZR3_CONFIGURATION_VERSION)
        return nullptr;
    return &TheDescription().configuration;
}
