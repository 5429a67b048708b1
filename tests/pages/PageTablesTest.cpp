// Each device page's tables against its dialog template: every control a table names is on
// the page, the fields that "Write" sends are editable edits read back from the NV they are
// written to, the fields that are only shown are read-only, and the zone flags are check boxes.
// (The configuration export's test checks the labels and groups of the written fields.)
#include "pages/CPage2PropPage.h"
#include "pages/CPage3PropPage.h"
#include "pages/CPage4PropPage.h"
#include "pages/CPage5PropPage.h"
#include "pages/CPage6PropPage.h"
#include "pages/CPage7PropPage.h"
#include "res/ModuleResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The tables of one page, flattened, so that the same three tests serve the plain pages and the
// zone pages.
struct PageTablesCase {
    const char* name;
    UINT templateId;
    // Flags are not listed here, because the tests require each shown value to sit in an edit.
    std::vector<ShownValue> shown; // live and configuration values
    std::vector<WrittenValue> written;
    // Stays empty for pages built from PageTables, where the check box test then has nothing to
    // check.
    std::vector<int> checkBoxes;
};

void PrintTo(const PageTablesCase& c, std::ostream* os) { *os << c.name; }

// T is deduced from both arguments and deduction applies no conversions, so values must already be
// a span of const T; passing a vector or an array does not compile.
template <typename T>
void Append(std::vector<T>& to, std::span<const T> values)
{
    to.insert(to.end(), values.begin(), values.end());
}

// The order of live and configuration values does not matter to the tests, which look fields up by
// control id.
PageTablesCase CaseOf(const char* name, UINT templateId, const PageTables& tables)
{
    PageTablesCase c{name, templateId, {}, {}, {}};
    Append(c.shown, tables.liveValues);
    Append(c.shown, tables.configValues);
    Append(c.written, tables.writtenValues);
    return c;
}

// A zone's configuration reads and writes are each split around the flags. Joining both halves
// matters: leaving one out would make its written fields look never read, or its editable fields
// look wrongly editable.
PageTablesCase CaseOf(const char* name, UINT templateId, const ZoneLayout& layout)
{
    PageTablesCase c{name, templateId, {}, {}, {}};
    Append(c.shown, layout.liveValues);
    Append(c.shown, layout.configValuesBeforeFlags);
    Append(c.shown, layout.configValuesAfterFlags);
    Append(c.written, layout.writtenBeforeFlags);
    Append(c.written, layout.writtenAfterFlags);
    for (const ZoneFlag& flag : layout.flags)
        c.checkBoxes.push_back(flag.checkBoxId);
    return c;
}

std::vector<PageTablesCase> AllPages()
{
    return {CaseOf("Movementdetector", CPage2PropPage::PageId, CPage2PropPage::Tables()),
            CaseOf("Lux", CPage3PropPage::PageId, CPage3PropPage::Tables()),
            CaseOf("Zone1", CPage4PropPage::PageId, CPage4PropPage::Layout()),
            CaseOf("Zone2", CPage5PropPage::PageId, CPage5PropPage::Layout()),
            CaseOf("Common", CPage6PropPage::PageId, CPage6PropPage::Tables()),
            CaseOf("ManualControl", CPage7PropPage::PageId, CPage7PropPage::Tables())};
}

// The result points into dialog.items and is valid only as long as the template is. With a
// duplicate id the first item wins.
const DialogItem* FindItem(const DialogTemplate& dialog, int id)
{
    for (const DialogItem& item : dialog.items)
        if (item.id == id)
            return &item;
    return nullptr;
}

bool IsReadOnly(const DialogItem& item) { return (item.style & ES_READONLY) != 0; }

class PageTablesTest : public testing::TestWithParam<PageTablesCase> {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
    // m_dialog without checking it.
    void SetUp() override
    {
        m_dialog = ZR3ModuleResources().FindDialog(static_cast<int>(GetParam().templateId));
        ASSERT_NE(m_dialog, nullptr) << "no template " << GetParam().templateId;
    }

    // The template's control with the id, which must be of the kind.
    const DialogItem* Control(int id, ControlKind kind) const
    {
        // Both failures are non-fatal and give nullptr, so the caller skips that control and its
        // loop goes on to the next one.
        const DialogItem* item = FindItem(*m_dialog, id);
        EXPECT_NE(item, nullptr) << "the template has no control " << id;
        if (item != nullptr && item->kind != kind) {
            ADD_FAILURE() << "control " << id << " is of another kind";
            return nullptr;
        }
        return item;
    }

    // Gives nullptr for a field that is only shown, which is how the read-only test tells the two
    // sorts of field apart.
    const WrittenValue* WrittenTo(int id) const
    {
        for (const WrittenValue& value : GetParam().written)
            if (value.controlId == id)
                return &value;
        return nullptr;
    }

private:
    const DialogTemplate* m_dialog = nullptr;
};

TEST_P(PageTablesTest, ShownFieldsAreEditsReadOnlyUnlessTheyAreWritten)
{
    for (const ShownValue& value : GetParam().shown) {
        SCOPED_TRACE("control " + std::to_string(value.controlId));
        if (const DialogItem* edit = Control(value.controlId, ControlKind::Edit)) {
            const bool written = WrittenTo(value.controlId) != nullptr;
            // Checks both directions at once: a written field that is read-only fails, and so does
            // an editable field that "Write" would ignore.
            EXPECT_EQ(IsReadOnly(*edit), !written)
                << (written ? "a written field must be editable" : "a field that is only shown must be read-only");
        }
    }
}

TEST_P(PageTablesTest, WrittenFieldsAreEditableEditsReadBackFromTheNvTheyAreWrittenTo)
{
    for (const WrittenValue& value : GetParam().written) {
        SCOPED_TRACE("control " + std::to_string(value.controlId));
        if (const DialogItem* edit = Control(value.controlId, ControlKind::Edit)) {
            EXPECT_FALSE(IsReadOnly(*edit));
        }
        const auto& shown = GetParam().shown;
        const auto read = std::find_if(shown.begin(), shown.end(),
                                       [&](const ShownValue& s) { return s.controlId == value.controlId; });
        // Must be fatal, since the next lines dereference read. It ends the test at the first
        // field that has no matching shown value.
        ASSERT_NE(read, shown.end()) << "the field is written but never read";
        // NV and kind have to agree on both sides; otherwise the read-back after a write would
        // show another NV, or the same bytes in another format.
        EXPECT_EQ(read->nv, value.nv);
        EXPECT_EQ(read->kind, value.kind);
    }
}

TEST_P(PageTablesTest, ZoneFlagsAreCheckBoxes)
{
    for (int id : GetParam().checkBoxes) {
        SCOPED_TRACE("control " + std::to_string(id));
        // The result is not needed: Control itself reports a missing control or one of another
        // kind.
        Control(id, ControlKind::CheckBox);
    }
}

INSTANTIATE_TEST_SUITE_P(PageTables, PageTablesTest, testing::ValuesIn(AllPages()),
                         [](const testing::TestParamInfo<PageTablesCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
