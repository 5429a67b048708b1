#include "control/NodeVariableDescriber.h"

#include "codec/Snvt.h"
#include "control/ConfigurationDescriber.h"
#include "control/NodeKeys.h"
#include "pages/CPage2PropPage.h"
#include "pages/CPage3PropPage.h"
#include "pages/CPage4PropPage.h"
#include "pages/CPage5PropPage.h"
#include "pages/CPage6PropPage.h"
#include "pages/CPage7PropPage.h"
#include "pages/NodeVariable.h"
#include "res/ModuleResources.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {
// How a field turns the NV's bytes into its text: a shown value, or a check box's bit.
struct FieldShowing {
    ShownValue value;
    bool isCheckBox = false;
    BYTE mask = 0;
};

struct NvFields {
    std::vector<Zr3NvField> fields;
    std::vector<FieldShowing> showings; // of fields, by index
};

// Built in place once, on first use, so that the pointers into its members stay valid.
struct Description {
    Description();

    std::vector<NvFields> fieldsOfNv; // by NV index
    std::vector<Zr3NodeVariable> nvs;
    Zr3NodeVariables variables{};
};

bool Overlap(int a, int aLength, int b, int bLength) { return a < b + bLength && b < a + aLength; }

// The static text the page's template puts just right of the control, on its line: its unit.
const char* UnitOf(UINT pageId, int controlId)
{
    constexpr int kMostGap = 10; // dialog units
    const DialogTemplate* page = ZR3ModuleResources().FindDialog(static_cast<int>(pageId));
    if (page == nullptr)
        return "";
    const auto control = std::find_if(page->items.begin(), page->items.end(),
                                      [&](const DialogItem& item) { return item.id == controlId; });
    if (control == page->items.end())
        return "";
    for (const DialogItem& item : page->items) {
        const int gap = item.x - (control->x + control->cx);
        if (item.kind == ControlKind::Static && gap >= 0 && gap <= kMostGap &&
            Overlap(item.y, item.cy, control->y, control->cy))
            return item.text;
    }
    return "";
}

// The label and group of the field where the page writes it.
const WrittenValue* WrittenAs(const ShownValue& value, std::span<const WrittenValue> written)
{
    for (const WrittenValue& candidate : written)
        if (candidate.nv == value.nv && candidate.controlId == value.controlId)
            return &candidate;
    return nullptr;
}

void AddShown(Description& description, UINT pageId, std::span<const ShownValue> values,
              std::span<const WrittenValue> written)
{
    for (const ShownValue& value : values) {
        if (value.nv < 0 || static_cast<std::size_t>(value.nv) >= description.fieldsOfNv.size())
            continue;
        const WrittenValue* writtenAs = WrittenAs(value, written);
        const char* label = writtenAs != nullptr ? writtenAs->label : "";
        const char* group = writtenAs != nullptr && writtenAs->group != nullptr ? writtenAs->group : "";
        NvFields& nv = description.fieldsOfNv[static_cast<std::size_t>(value.nv)];
        nv.fields.push_back({CaptionOf(pageId), value.controlId, label, group, ExportedKindOf(value.kind),
                             value.firstByte, UnitOf(pageId, value.controlId)});
        nv.showings.push_back({value});
    }
}

void AddPage(Description& description, UINT pageId, const PageTables& tables)
{
    AddShown(description, pageId, tables.liveValues, tables.writtenValues);
    AddShown(description, pageId, tables.configValues, tables.writtenValues);
}

// The zone pages mirror the flag byte before they test a flag bit, so a flag bit's place on the
// wire is the mirror of its mask.
void AddZone(Description& description, UINT pageId, const ZoneLayout& layout)
{
    AddShown(description, pageId, layout.liveValues, {});
    AddShown(description, pageId, layout.configValuesBeforeFlags, layout.writtenBeforeFlags);
    NvFields& flags = description.fieldsOfNv[ZoneFlagsNv];
    for (const ZoneFlag& flag : layout.flags) {
        flags.fields.push_back({CaptionOf(pageId), flag.checkBoxId, flag.label, flag.group, 0, ZoneFlagsByte, ""});
        flags.showings.push_back({{ZoneFlagsNv, flag.checkBoxId, ValueKind::SignedByte, ZoneFlagsByte},
                                  true,
                                  ReverseFlagBits(SetFlagBit(0, flag.flagBit))});
    }
    AddShown(description, pageId, layout.configValuesAfterFlags, layout.writtenAfterFlags);
}

const Description& TheDescription();

int32_t Copied(const char* value, char* text, int32_t textSize)
{
    const std::size_t length = std::strlen(value);
    if (textSize < 0 || length >= static_cast<std::size_t>(textSize))
        return -1;
    std::memcpy(text, value, length + 1);
    return static_cast<int32_t>(length);
}

int32_t ShownText(int32_t nv, int32_t field, const uint8_t* bytes, int32_t count, char* text, int32_t textSize)
{
    const Description& description = TheDescription();
    if (nv < 0 || static_cast<std::size_t>(nv) >= description.nvs.size() || bytes == nullptr || text == nullptr ||
        count < description.nvs[nv].length)
        return -1;
    const NvFields& fields = description.fieldsOfNv[static_cast<std::size_t>(nv)];
    if (field < 0 || static_cast<std::size_t>(field) >= fields.showings.size())
        return -1;
    const FieldShowing& showing = fields.showings[static_cast<std::size_t>(field)];
    if (showing.isCheckBox)
        return Copied((bytes[showing.value.firstByte] & showing.mask) != 0 ? "checked" : "unchecked", text, textSize);
    ValueText formatted{};
    const char* shown = TextOfValue(showing.value, bytes, formatted);
    return Copied(shown != nullptr ? shown : "", text, textSize);
}

Description::Description()
{
    const std::span<const NodeVariable> all = AllNodeVariables();
    fieldsOfNv.resize(all.size());
    AddPage(*this, CPage2PropPage::PageId, CPage2PropPage::Tables());
    AddPage(*this, CPage3PropPage::PageId, CPage3PropPage::Tables());
    AddZone(*this, CPage4PropPage::PageId, CPage4PropPage::Layout());
    AddZone(*this, CPage5PropPage::PageId, CPage5PropPage::Layout());
    AddPage(*this, CPage6PropPage::PageId, CPage6PropPage::Tables());
    AddPage(*this, CPage7PropPage::PageId, CPage7PropPage::Tables());
    for (const NodeVariable& nv : all) {
        const NvFields& fields = fieldsOfNv[static_cast<std::size_t>(nv.index)];
        nvs.push_back({nv.index, nv.name, nv.output ? ZR3_NV_OUTPUT : ZR3_NV_INPUT, nv.length,
                       static_cast<int32_t>(fields.fields.size()), fields.fields.data()});
    }
    variables.version = ZR3_NODE_VARIABLES_VERSION;
    variables.size = sizeof(Zr3NodeVariables);
    variables.programId = ZR3ProgramIdText;
    variables.count = static_cast<int32_t>(nvs.size());
    variables.nvs = nvs.data();
    variables.shownText = ShownText;
}

const Description& TheDescription()
{
    static const Description description;
    return description;
}
} // namespace

const Zr3NodeVariables* DescribeNodeVariables(uint32_t version)
{
    if (version != ZR3_NODE_VARIABLES_VERSION)
        return nullptr;
    return &TheDescription().variables;
}
