#pragma once
// What the device pages share: the node link of their sheet, reading NVs into fields
// as their tables say, and writing fields to NVs after reading each entry strictly. A field
// the user has not edited since a read set it writes the bytes of that read. A press of "Write"
// or "Read" reports in one message box the entries refused and the node calls that failed.
#include "interfaces/NodeInterfaces.h"
#include "pages/EntryReading.h"
#include "pages/FieldName.h"
#include "pages/FieldReads.h"
#include "pages/FieldWindows.h"
#include "pages/NodeLink.h"
#include "pages/PressReport.h"
#include "pages/ShownValue.h"
#include "pages/WrittenValue.h"
#include "platform/ui/CPropertyPage.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CDevicePage : public CPropertyPage {
public:
    CDevicePage(UINT templateId, UINT captionId);

    // The sheet that holds the page gives it the link to its node interfaces.
    void LinkTo(const NodeLink& link) { m_link = &link; }

    // Finds the page's fields and its sheet's link once its window is made.
    BOOL OnInitDialog() override;

protected:
    // Timer 1 refreshes the live values every 2 s while the page is shown.
    static constexpr UINT_PTR RefreshTimerId = 1;
    static constexpr UINT RefreshPeriodMs = 2000;
    // Reads for display pass 31; a read just before a value is written back passes 32.
    static constexpr LONG DisplayReadLength = 31;
    static constexpr LONG WriteBackReadLength = 32;

    using NvBuffer = std::array<BYTE, 32>;

    // Showing the page reads its configuration values, then its live values, and starts the
    // refresh timer; hiding it stops the timer. Each tick reads the live values again.
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnTimer(UINT_PTR nIDEvent);
    virtual void ReadLiveValues() = 0;
    // Pages without configuration values read nothing here.
    virtual void ReadConfigValues() {}

    // The sheet's interfaces at this moment; null when the sheet has none.
    INodeRead* NodeRead() const;
    INodeWrite* NodeWrite() const;

    // What a node call gave: its result, 0 on success; none when the sheet has no interface
    // for it, so that nothing was asked.
    using CallResult = std::optional<LONG>;
    static bool Succeeded(CallResult result) { return result == 0; }
    static bool Failed(CallResult result) { return result.has_value() && *result != 0; }

    CallResult ReadNv(LONG nv, NvBuffer& buffer, LONG length) const;
    // Sends the first count bytes of buffer.
    CallResult WriteNv(LONG nv, const NvBuffer& buffer, LONG count) const;

    // Reads each value (length 31) in order and sets its field's text; a failed read leaves
    // its field as it was and reports nothing (the live values and their ticks).
    void ShowValues(std::span<const ShownValue> values);
    // For the values that the page writes: each field remembers the bytes its text was made
    // from, or why its read failed; during a press a failed read is reported.
    void ShowConfigValues(std::span<const ShownValue> values);
    void ShowConfigValue(const ShownValue& value, NvBuffer& buffer);

    // Writes each field in order, then shows what the press has to report so far.
    void WriteValues(std::span<const WrittenValue> values);
    // Reads the field's entry strictly; a refused entry is reported and causes no traffic, an
    // accepted one is written (after the read its row asks for): encoded from the entry when
    // the user edited the field, else as the bytes the field was last read from. A call that
    // fails is reported.
    void WriteValue(const WrittenValue& value);

    // A press of "Write" or "Read": the refused entries and the node calls that fail from its
    // beginning to its end are shown in one "Plugin" message box, named and with the reason.
    // ShowPressReport shows that box before the end (the refused entries before the read-back
    // of "Write"); what comes after it in the same press is not shown. Outside a press (showing
    // the page, the ticks) nothing is reported.
    void BeginPress() { m_press.emplace(); }
    void ShowPressReport();
    void EndPress();
    // The "Read" button: the configuration values read again, and the reads that failed reported.
    void PressRead();

    // During a press: the line "NAME: WHAT".
    void Report(const FieldName& name, const std::string& what);
    void ReportFailedRead(const FieldName& name, LONG rc);
    // Fields and check boxes name themselves in the report by their control id.
    void NameFields(std::span<const WrittenValue> values);
    void NameField(const FieldName& name) { m_names.push_back(name); }

    // The window object of the page's control with the id; null when there is none.
    CWnd* Field(int controlId) const;
    void SetFieldText(int controlId, const char* text);
    CString FieldText(int controlId) const;

private:
    static bool ReadNvFrom(INodeRead* node, LONG nv, NvBuffer& buffer, LONG length);
    void ShowValueFrom(INodeRead* node, const ShownValue& value, NvBuffer& buffer);
    // Sets the field's text from the value's bytes; false when the field keeps its text.
    bool ShowText(const ShownValue& value, const NvBuffer& buffer);
    // The reason a refused entry gives: why the text is not taken, or for an empty field that
    // no read ever set, that it was never read.
    std::string WhyRefused(const WrittenValue& value, const CString& text, EntryVerdict verdict) const;
    FieldName NameOfControl(int controlId) const;
    // The link while the page is shown in its sheet; null otherwise.
    const NodeLink* Link() const;
    // Puts the bytes to write for the accepted entry into buffer; returns their count.
    LONG BytesToWrite(const WrittenValue& value, double entry, NvBuffer& buffer) const;
    // The bytes of the field's NV that its text was last set from, when the user has not
    // edited it since; else null.
    const FieldReads::FieldBytes* UntouchedRead(const WrittenValue& value) const;

    FieldReads m_fieldReads;
    FieldWindows m_fields;
    std::vector<FieldName> m_names;
    // The press under way; none outside a press.
    std::optional<PressReport> m_press;
    const NodeLink* m_link = nullptr;
    // The link as found when the page's window was made.
    const NodeLink* m_sheetLink = nullptr;

    DECLARE_MESSAGE_MAP()
};
