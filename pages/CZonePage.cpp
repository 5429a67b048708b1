#include "pages/CZonePage.h"

#include "codec/Snvt.h"
#include "interfaces/NodeCallResult.h"

namespace {
FieldName NameOf(const ZoneFlag& flag) { return {flag.checkBoxId, flag.label, flag.group}; }
} // namespace

CZonePage::CZonePage(UINT templateId, UINT captionId, const ZoneLayout& layout)
    : CDevicePage(templateId, captionId), m_layout(layout)
{
    NameFields(m_layout.writtenBeforeFlags);
    NameFields(m_layout.writtenAfterFlags);
    NameField(m_layout.vavState);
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
    BeginPress();
    for (const WrittenValue& value : m_layout.writtenBeforeFlags)
        WriteValue(value);
    WriteFlags();
    for (const WrittenValue& value : m_layout.writtenAfterFlags)
        WriteValue(value);
    ShowPressReport();
    ReadConfigValues();
    EndPress();
}

void CZonePage::ShowFlags(NvBuffer& buffer)
{
    const CallResult read = ReadNv(ZoneFlagsNv, buffer, DisplayReadLength);
    if (Failed(read))
        for (const ZoneFlag& flag : m_layout.flags)
            ReportFailedRead(NameOf(flag), *read);
    if (!Succeeded(read))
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
    const CallResult read = ReadNv(ZoneFlagsNv, buffer, WriteBackReadLength);
    if (Failed(read))
        ReportOnFlags(std::string("not written, as it could not be read first: ") +
                      NodeCallResult::WhyReadFailed(*read));
    if (!Succeeded(read))
        return;
    BYTE flags = ReverseFlagBits(buffer[ZoneFlagsByte]);
    for (const ZoneFlag& flag : m_layout.flags) {
        const bool checked = IsDlgButtonChecked(flag.checkBoxId) == 1;
        flags = checked ? SetFlagBit(flags, flag.flagBit) : ClearFlagBit(flags, flag.flagBit);
    }
    buffer[ZoneFlagsByte] = ReverseFlagBits(flags);
    const CallResult written = WriteNv(ZoneFlagsNv, buffer, ZoneFlagsByteCount);
    if (Failed(written))
        ReportOnFlags(std::string("not written: ") + NodeCallResult::WhyWriteFailed(*written));
}

void CZonePage::ReportOnFlags(const std::string& what)
{
    for (const ZoneFlag& flag : m_layout.flags)
        Report(NameOf(flag), what);
}
