/*
 * Moves values between the node and the controls of a page, driven by the tables the derived pages
 * pass in. A read goes from NV to buffer to text to control, and a configuration read also keeps
 * its raw bytes in m_fieldReads. Writing goes back through the same fields and asks m_fieldReads
 * whether the bytes of the last read can be sent unchanged. Between BeginPress and EndPress,
 * refusals and failed calls gather in m_press for one message box. OnInitDialog must have run for
 * the window before the cached fields and link are used; until then each lookup searches afresh.
 */
#include "pages/CDevicePage.h"

#include "interfaces/NodeCallResult.h"
#include "platform/text/MessageText.h"
#include "platform/ui/CEdit.h"

#include <algorithm>

namespace {
FieldName NameOf(const WrittenValue& value) { return {value.controlId, value.label, value.group}; }

// The phrase completes a sentence that WhyRefused starts with the quoted entry. Accepted gives an
// empty string, as there is nothing to explain.
std::string WhyNotTaken(EntryVerdict verdict, const ValueRange& range)
{
    switch (verdict) {
    case EntryVerdict::Empty: return "is empty";
    case EntryVerdict::NotANumber: return "is not a number";
    case EntryVerdict::OutOfRange: return std::string("is outside ") + range.text;
    case EntryVerdict::Accepted: break;
    }
    return {};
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
    // The link is stored before the fields are resolved, because Link trusts m_sheetLink as soon
    // as m_fields answers for this window.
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

// Without an interface the result is none, which is neither Succeeded nor Failed: callers stop,
// but have no failure to report.
CDevicePage::CallResult CDevicePage::ReadNv(LONG nv, NvBuffer& buffer, LONG length) const
{
    INodeRead* node = NodeRead();
    if (node == nullptr)
        return std::nullopt;
    return node->ReadNV(nv, buffer.data(), length);
}

// A missing interface and a failed call both come back as false, since the live values treat them
// alike.
bool CDevicePage::ReadNvFrom(INodeRead* node, LONG nv, NvBuffer& buffer, LONG length)
{
    return node != nullptr && node->ReadNV(nv, buffer.data(), length) == 0;
}

CDevicePage::CallResult CDevicePage::WriteNv(LONG nv, const NvBuffer& buffer, LONG count) const
{
    INodeWrite* node = NodeWrite();
    if (node == nullptr)
        return std::nullopt;
    return node->WriteNV(nv, buffer.data(), count);
}

// The sheet's interfaces stay the same while the values are read, so a tick looks them up once.
void CDevicePage::ShowValues(std::span<const ShownValue> values)
{
    INodeRead* node = NodeRead();
    // The rows share one buffer. Its bytes are shown only after the read for that same row
    // returned 0, so a failed read cannot put an earlier row's value into its field.
    NvBuffer buffer{};
    for (const ShownValue& value : values)
        ShowValueFrom(node, value, buffer);
}

void CDevicePage::ShowValueFrom(INodeRead* node, const ShownValue& value, NvBuffer& buffer)
{
    if (ReadNvFrom(node, value.nv, buffer, DisplayReadLength))
        ShowText(value, buffer);
}

// False tells ShowConfigValue that the field still shows something else, so that it does not
// remember bytes the text was not made from.
bool CDevicePage::ShowText(const ShownValue& value, const NvBuffer& buffer)
{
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

// A failed read leaves the old text in place and stores the reason, which WhyRefused may need
// later for a field that is still empty. With no interface, neither a failure nor a value is
// remembered.
void CDevicePage::ShowConfigValue(const ShownValue& value, NvBuffer& buffer)
{
    const CallResult read = ReadNv(value.nv, buffer, DisplayReadLength);
    if (Failed(read)) {
        m_fieldReads.RememberFailure(value.controlId, *read);
        ReportFailedRead(NameOfControl(value.controlId), *read);
    }
    // The bytes are kept from the field's own first byte on, so BytesToWrite finds them at the
    // start of the stored copy.
    if (Succeeded(read) && ShowText(value, buffer))
        m_fieldReads.Remember(value.controlId, value.nv, buffer.data() + value.firstByte);
}

void CDevicePage::WriteValues(std::span<const WrittenValue> values)
{
    for (const WrittenValue& value : values)
        WriteValue(value);
    ShowPressReport();
}

// The checks run from cheapest to costliest: the entry, the interface, the read before writing,
// then the write. Each early return skips this field only; WriteValues goes on with the next one.
void CDevicePage::WriteValue(const WrittenValue& value)
{
    const CString text = FieldText(value.controlId);
    const ValueRange& range = RowOf(value.kind).range;
    const EntryReading entry = ReadEntry(text.str(), range.lowest, range.highest);
    if (entry.verdict != EntryVerdict::Accepted) {
        Report(NameOf(value), WhyRefused(value, text, entry.verdict));
        return;
    }
    // This comes after the entry check, so a refused entry is reported even when the sheet cannot
    // write, and before the read, so the node is not asked in vain.
    if (NodeWrite() == nullptr)
        return;
    NvBuffer buffer{};
    if (value.readFirst) {
        const CallResult read = ReadNv(value.nv, buffer, WriteBackReadLength);
        if (Failed(read))
            Report(NameOf(value),
                   std::string("not written, as it could not be read first: ") + NodeCallResult::WhyReadFailed(*read));
        // This also stops when there is no read interface, a case that the Failed test above does
        // not catch.
        if (!Succeeded(read))
            return;
    }
    // The new bytes go over the start of what was just read. Only the kind's byte count is sent,
    // so bytes read beyond it stay behind in the buffer.
    const LONG count = BytesToWrite(value, entry.value, buffer);
    const CallResult written = WriteNv(value.nv, buffer, count);
    if (Failed(written))
        Report(NameOf(value), std::string("not written: ") + NodeCallResult::WhyWriteFailed(*written));
}

std::string CDevicePage::WhyRefused(const WrittenValue& value, const CString& text, EntryVerdict verdict) const
{
    // An empty field with no remembered read was most likely never filled, so the reason names the
    // read and adds its last failure in brackets if there was one.
    if (verdict == EntryVerdict::Empty && m_fieldReads.Find(value.controlId, value.nv) == nullptr) {
        const std::optional<LONG> failure = m_fieldReads.LastFailure(value.controlId);
        std::string why = "not written: it was never read from the node";
        if (failure) {
            why.append(" (");
            why.append(NodeCallResult::WhyReadFailed(*failure));
            why.push_back(')');
        }
        return why;
    }
    // The parentheses matter: they give a string of one quote character, while braces would make a
    // two-character string from 1 and the quote.
    std::string why(1, '"');
    why.append(ShownToken(text.str()));
    why.append("\" ");
    why.append(WhyNotTaken(verdict, RowOf(value.kind).range));
    return why;
}

// For an untouched field the parsed entry is ignored and the remembered bytes are sent, so a value
// whose text is rounded is not changed by a press of "Write".
LONG CDevicePage::BytesToWrite(const WrittenValue& value, double entry, NvBuffer& buffer) const
{
    const ValueKindRow& row = RowOf(value.kind);
    if (const FieldReads::FieldBytes* read = UntouchedRead(value))
        std::copy_n(read->begin(), row.byteCount, buffer.begin());
    else
        row.encode(entry, buffer.data());
    return row.byteCount;
}

// A control that is missing or whose window object is not a CEdit counts as edited, and its text
// is then encoded. The test relies on setting the text from a read leaving the modify mark clear.
const FieldReads::FieldBytes* CDevicePage::UntouchedRead(const WrittenValue& value) const
{
    const auto* field = dynamic_cast<const CEdit*>(Field(value.controlId));
    if (field == nullptr || field->GetModify())
        return nullptr;
    return m_fieldReads.Find(value.controlId, value.nv);
}

void CDevicePage::ShowPressReport()
{
    if (!m_press)
        return;
    if (const std::optional<std::string> text = m_press->TakeText())
        MessageBox(text->c_str(), "Plugin", MB_OK | MB_ICONEXCLAMATION);
}

void CDevicePage::EndPress()
{
    // The report is shown first, as ShowPressReport does nothing once m_press is reset.
    ShowPressReport();
    m_press.reset();
}

void CDevicePage::PressRead()
{
    BeginPress();
    ReadConfigValues();
    EndPress();
}

void CDevicePage::Report(const FieldName& name, const std::string& what)
{
    if (m_press)
        m_press->Add(NameText(name) + ": " + what);
}

void CDevicePage::ReportFailedRead(const FieldName& name, LONG rc)
{
    Report(name, std::string("not read: ") + NodeCallResult::WhyReadFailed(rc));
}

// The rows used for reading carry only a control id, so the names are registered here for
// NameOfControl to find when a read fails.
void CDevicePage::NameFields(std::span<const WrittenValue> values)
{
    for (const WrittenValue& value : values)
        NameField(NameOf(value));
}

// Every field a page reads with its configuration has a name (the page tests see to it).
FieldName CDevicePage::NameOfControl(int controlId) const
{
    for (const FieldName& name : m_names)
        if (name.controlId == controlId)
            return name;
    return {controlId, "A field", nullptr};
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

// A missing control gives an empty text, the same as a field left blank.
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
        // Configuration is read on showing and not on ticks, so the timer cannot overwrite what
        // the user is typing. Showing the page again does replace unwritten edits.
        ReadConfigValues();
        ReadLiveValues();
        SetTimer(RefreshTimerId, RefreshPeriodMs, nullptr);
    } else {
        KillTimer(RefreshTimerId);
    }
}

void CDevicePage::OnTimer(UINT_PTR nIDEvent)
{
    // The timer id is not checked, so any further timer set on this window would refresh the live
    // values too.
    ReadLiveValues();
    CPropertyPage::OnTimer(nIDEvent);
}
