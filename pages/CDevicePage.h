#pragma once
// What the device pages share: the node link of their sheet, reading NVs into fields
// as their tables say, and writing fields to NVs after reading each entry strictly. A field
// the user has not edited since a read set it writes the bytes of that read.
#include "interfaces/NodeInterfaces.h"
#include "pages/FieldReads.h"
#include "pages/FieldWindows.h"
#include "pages/NodeLink.h"
#include "pages/ShownValue.h"
#include "pages/WrittenValue.h"
#include "platform/ui/CPropertyPage.h"

#include <array>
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

    // The texts of refused entries, one line each, in the order of the writes.
    using RefusedEntries = std::vector<std::string>;

    // The sheet's interfaces at this moment; null when the sheet has none.
    INodeRead* NodeRead() const;
    INodeWrite* NodeWrite() const;

    // True when the NV was read into buffer; false on a non-zero result or without a read
    // interface.
    bool ReadNv(LONG nv, NvBuffer& buffer, LONG length) const;
    // Sends the first count bytes of buffer; the result is not looked at. Nothing is sent
    // without a write interface.
    void WriteNv(LONG nv, const NvBuffer& buffer, LONG count) const;

    // Reads each value (length 31) in order and sets its field's text; a failed read leaves
    // its field as it was.
    void ShowValues(std::span<const ShownValue> values);
    // True when the field's text was set from the read.
    bool ShowValue(const ShownValue& value, NvBuffer& buffer);
    // As ShowValues and ShowValue, for the values that the page writes: each field remembers
    // the bytes its text was made from.
    void ShowConfigValues(std::span<const ShownValue> values);
    void ShowConfigValue(const ShownValue& value, NvBuffer& buffer);

    // Writes each field in order, then reports the refused entries in one message box.
    void WriteValues(std::span<const WrittenValue> values);
    // Reads the field's entry strictly; a refused entry is added to refused and causes no
    // traffic, an accepted one is written (after the read its row asks for): encoded from the
    // entry when the user edited the field, else as the bytes the field was last read from.
    void WriteValue(const WrittenValue& value, RefusedEntries& refused);
    // One message box listing the refused entries; none when there are none.
    void ReportRefusedEntries(const RefusedEntries& refused);

    // The window object of the page's control with the id; null when there is none.
    CWnd* Field(int controlId) const;
    void SetFieldText(int controlId, const char* text);
    CString FieldText(int controlId) const;

private:
    static bool ReadNvFrom(INodeRead* node, LONG nv, NvBuffer& buffer, LONG length);
    bool ShowValueFrom(INodeRead* node, const ShownValue& value, NvBuffer& buffer);
    // The link while the page is shown in its sheet; null otherwise.
    const NodeLink* Link() const;
    // Puts the bytes to write for the accepted entry into buffer; returns their count.
    LONG BytesToWrite(const WrittenValue& value, double entry, NvBuffer& buffer) const;
    // The bytes of the field's NV that its text was last set from, when the user has not
    // edited it since; else null.
    const FieldReads::FieldBytes* UntouchedRead(const WrittenValue& value) const;

    FieldReads m_fieldReads;
    FieldWindows m_fields;
    const NodeLink* m_link = nullptr;
    // The link as found when the page's window was made.
    const NodeLink* m_sheetLink = nullptr;

    DECLARE_MESSAGE_MAP()
};
