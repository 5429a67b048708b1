#include "pages/CZonePage.h"

#include "codec/Snvt.h"

CZonePage::CZonePage(UINT templateId, UINT captionId, const ZoneLayout& layout)
    : CDevicePage(templateId, captionId), m_layout(layout)
{
}

void CZonePage::ReadLiveValues() { ShowValues(m_layout.liveValues); }

void CZonePage::ReadConfigValues()
{
    NvBuffer buffer{};
    for (const ShownValue& value : m_layout.configValuesBeforeFlags)
        ShowConfigValue(value, buffer);
    ShowFlags(buffer);
    for (const ShownValue& value : m_layout.configValuesAfterFlags)
        ShowConfigValue(value, buffer);
}

void CZonePage::WriteConfigValues()
{
    RefusedEntries refused;
    for (const WrittenValue& value : m_layout.writtenBeforeFlags)
        WriteValue(value, refused);
    WriteFlags();
    for (const WrittenValue& value : m_layout.writtenAfterFlags)
        WriteValue(value, refused);
    ReportRefusedEntries(refused);
    ReadConfigValues();
}

void CZonePage::ShowFlags(NvBuffer& buffer)
{
    if (!ReadNv(ZoneFlagsNv, buffer, DisplayReadLength))
        return;
    const BYTE flags = ReverseFlagBits(buffer[ZoneFlagsByte]);
    for (const ZoneFlag& flag : m_layout.flags)
        CheckDlgButton(flag.checkBoxId, TestFlagBit(flags, flag.flagBit));
}

void CZonePage::WriteFlags()
{
    if (NodeWrite() == nullptr)
        return;
    NvBuffer buffer{};
    if (!ReadNv(ZoneFlagsNv, buffer, WriteBackReadLength))
        return;
    BYTE flags = ReverseFlagBits(buffer[ZoneFlagsByte]);
    for (const ZoneFlag& flag : m_layout.flags) {
        const bool checked = IsDlgButtonChecked(flag.checkBoxId) == 1;
        flags = checked ? SetFlagBit(flags, flag.flagBit) : ClearFlagBit(flags, flag.flagBit);
    }
    buffer[ZoneFlagsByte] = ReverseFlagBits(flags);
    WriteNv(ZoneFlagsNv, buffer, ZoneFlagsByteCount);
}
