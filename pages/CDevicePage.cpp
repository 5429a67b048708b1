#include "pages/CDevicePage.h"

#include "pages/EntryReading.h"
#include "platform/text/MessageText.h"
#include "platform/ui/CEdit.h"

#include <algorithm>

namespace {
std::string NameOf(const WrittenValue& value)
{
    std::string name = value.label;
    if (value.group != nullptr)
        name = name + " (" + value.group + ")";
    return name;
}

std::string WhyRefused(EntryVerdict verdict, const ValueRange& range)
{
    switch (verdict) {
    case EntryVerdict::Empty: return "is empty";
    case EntryVerdict::NotANumber: return "is not a number";
    case EntryVerdict::OutOfRange: return std::string("is outside ") + range.text;
    case EntryVerdict::Accepted: break;
    }
    return {};
}

std::string RefusalLine(const WrittenValue& value, const CString& text, EntryVerdict verdict)
{
    return NameOf(value) + ": \"" + ShownToken(text.str()) + "\" " + WhyRefused(verdict, RowOf(value.kind).range);
}
} // namespace

// Every device page refreshes on showing and on its timer; a page's own map adds its buttons.
BEGIN_MESSAGE_MAP(CDevicePage, CPropertyPage)
ON_WM_SHOWWINDOW()
ON_WM_TIMER()
END_MESSAGE_MAP()

CDevicePage::CDevicePage(UINT templateId, UINT captionId) : CPropertyPage(templateId, captionId) {}

BOOL CDevicePage::OnInitDialog()
{
    if (m_hWnd != nullptr) {
        m_sheetLink = LinkInSheet(*this, m_link);
        m_fields.Resolve(*m_hWnd);
    }
    return CPropertyPage::OnInitDialog();
}

// The sheet, like the fields, stays the same for as long as the page's window lives.
const NodeLink* CDevicePage::Link() const
{
    return m_fields.ResolvedFor(m_hWnd) ? m_sheetLink : LinkInSheet(*this, m_link);
}

INodeRead* CDevicePage::NodeRead() const
{
    const NodeLink* link = Link();
    return link ? link->NodeRead() : nullptr;
}

INodeWrite* CDevicePage::NodeWrite() const
{
    const NodeLink* link = Link();
    return link ? link->NodeWrite() : nullptr;
}

bool CDevicePage::ReadNv(LONG nv, NvBuffer& buffer, LONG length) const
{
    return ReadNvFrom(NodeRead(), nv, buffer, length);
}

bool CDevicePage::ReadNvFrom(INodeRead* node, LONG nv, NvBuffer& buffer, LONG length)
{
    return node != nullptr && node->ReadNV(nv, buffer.data(), length) == 0;
}

void CDevicePage::WriteNv(LONG nv, const NvBuffer& buffer, LONG count) const
{
    if (INodeWrite* node = NodeWrite())
        node->WriteNV(nv, buffer.data(), count);
}

// The sheet's interfaces stay the same while the values are read, so a tick looks them up once.
void CDevicePage::ShowValues(std::span<const ShownValue> values)
{
    INodeRead* node = NodeRead();
    NvBuffer buffer{};
    for (const ShownValue& value : values)
        ShowValueFrom(node, value, buffer);
}

bool CDevicePage::ShowValue(const ShownValue& value, NvBuffer& buffer)
{
    return ShowValueFrom(NodeRead(), value, buffer);
}

bool CDevicePage::ShowValueFrom(INodeRead* node, const ShownValue& value, NvBuffer& buffer)
{
    if (!ReadNvFrom(node, value.nv, buffer, DisplayReadLength))
        return false;
    ValueText formatted;
    const char* text = TextOfValue(value, buffer.data(), formatted);
    if (text == nullptr)
        return false;
    SetFieldText(value.controlId, text);
    return true;
}

void CDevicePage::ShowConfigValues(std::span<const ShownValue> values)
{
    NvBuffer buffer{};
    for (const ShownValue& value : values)
        ShowConfigValue(value, buffer);
}

void CDevicePage::ShowConfigValue(const ShownValue& value, NvBuffer& buffer)
{
    if (ShowValue(value, buffer))
        m_fieldReads.Remember(value.controlId, value.nv, buffer.data() + value.firstByte);
}

void CDevicePage::WriteValues(std::span<const WrittenValue> values)
{
    RefusedEntries refused;
    for (const WrittenValue& value : values)
        WriteValue(value, refused);
    ReportRefusedEntries(refused);
}

void CDevicePage::WriteValue(const WrittenValue& value, RefusedEntries& refused)
{
    const CString text = FieldText(value.controlId);
    const ValueRange& range = RowOf(value.kind).range;
    const EntryReading entry = ReadEntry(text.str(), range.lowest, range.highest);
    if (entry.verdict != EntryVerdict::Accepted) {
        refused.push_back(RefusalLine(value, text, entry.verdict));
        return;
    }
    if (NodeWrite() == nullptr)
        return;
    NvBuffer buffer{};
    if (value.readFirst && !ReadNv(value.nv, buffer, WriteBackReadLength))
        return;
    const LONG count = BytesToWrite(value, entry.value, buffer);
    WriteNv(value.nv, buffer, count);
}

LONG CDevicePage::BytesToWrite(const WrittenValue& value, double entry, NvBuffer& buffer) const
{
    const ValueKindRow& row = RowOf(value.kind);
    if (const FieldReads::FieldBytes* read = UntouchedRead(value))
        std::copy_n(read->begin(), row.byteCount, buffer.begin());
    else
        row.encode(entry, buffer.data());
    return row.byteCount;
}

const FieldReads::FieldBytes* CDevicePage::UntouchedRead(const WrittenValue& value) const
{
    const auto* field = dynamic_cast<const CEdit*>(Field(value.controlId));
    if (field == nullptr || field->GetModify())
        return nullptr;
    return m_fieldReads.Find(value.controlId, value.nv);
}

void CDevicePage::ReportRefusedEntries(const RefusedEntries& refused)
{
    if (refused.empty())
        return;
    std::string message;
    for (const std::string& line : refused)
        message += (message.empty() ? "" : "\n") + line;
    MessageBox(message.c_str(), "Plugin", MB_OK | MB_ICONEXCLAMATION);
}

// The page's window is made by CreatePage, which calls OnInitDialog at once, so the fields
// found there are the window's children until it is destroyed; a page without its window, or
// with one made otherwise, searches its children. A field bound to a member answers with it,
// as FromHandle would, without the call into the window layer.
CWnd* CDevicePage::Field(int controlId) const
{
    if (controlId <= 0 || !m_fields.ResolvedFor(m_hWnd))
        return GetDlgItem(controlId);
    Window* field = m_fields.Find(controlId);
    return field != nullptr && field->object != nullptr ? field->object : CWnd::FromHandle(field);
}

void CDevicePage::SetFieldText(int controlId, const char* text)
{
    if (CWnd* field = Field(controlId))
        field->SetWindowText(text);
}

CString CDevicePage::FieldText(int controlId) const
{
    CString text;
    if (CWnd* field = Field(controlId))
        field->GetWindowText(text);
    return text;
}

void CDevicePage::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CPropertyPage::OnShowWindow(bShow, nStatus);
    if (bShow) {
        ReadConfigValues();
        ReadLiveValues();
        SetTimer(RefreshTimerId, RefreshPeriodMs, nullptr);
    } else {
        KillTimer(RefreshTimerId);
    }
}

void CDevicePage::OnTimer(UINT_PTR nIDEvent)
{
    ReadLiveValues();
    CPropertyPage::OnTimer(nIDEvent);
}
