// Reading and setting a dialog's check boxes by id, without a window object for the box.
#include "platform/ui/CWnd.h"
#include "platform/ui/HeadlessWindowSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int CheckBoxId = 5;
constexpr int EditId = 6;
constexpr int MissingId = 7;

// A dialog whose window tree is built by hand, with one check box and one edit control. The edit
// gives the tests an id that exists but cannot be checked.
class Dialog : public CWnd {
public:
    Dialog()
    {
        Window& dialog = AdoptTopLevel(std::make_unique<Window>(WindowKind::Dialog, 0, "", DialogUnitRect{}, 0, 0));
        dialog.AddChild(std::make_unique<Window>(WindowKind::CheckBox, CheckBoxId, "", DialogUnitRect{}, 0, 0));
        dialog.AddChild(std::make_unique<Window>(WindowKind::Edit, EditId, "", DialogUnitRect{}, 0, 0));
    }
};

// Installs its own window system for the length of a test and listens to it as observer. Each
// test's Dialog is a local, so it is gone before the destructor below runs.
class DialogButtonCheckTest : public testing::Test, private HeadlessObserver {
protected:
    DialogButtonCheckTest()
    {
        SetWindowSystem(&system);
        system.SetObserver(this);
    }
    ~DialogButtonCheckTest() override
    {
        // Unhooks the observer and the window system before the members go, so that neither
        // pointer outlives what it points to.
        system.SetObserver(nullptr);
        SetWindowSystem(nullptr);
    }

    HeadlessWindowSystem system;
    std::vector<int> checkedIds; // of each check change the window system was told of

private:
    void OnCheck(Window& window) override { checkedIds.push_back(window.id); }
};

TEST_F(DialogButtonCheckTest, CheckingByIdSetsTheBoxAndTellsTheWindowSystem)
{
    Dialog dialog;
    EXPECT_EQ(dialog.IsDlgButtonChecked(CheckBoxId), 0u);
    dialog.CheckDlgButton(CheckBoxId, 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CheckBoxId), 1u);
    // Looks at the window's own state, so the setter and the getter cannot merely agree with each
    // other.
    EXPECT_EQ(dialog.GetDlgItem(CheckBoxId)->m_hWnd->check, 1);
    dialog.CheckDlgButton(CheckBoxId, 0);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CheckBoxId), 0u);
    // One report for setting the box and one for clearing it.
    EXPECT_EQ(checkedIds, (std::vector<int>{CheckBoxId, CheckBoxId}));
}

TEST_F(DialogButtonCheckTest, ReadsWhatTheUserChecked)
{
    Dialog dialog;
    // Writes the window's state directly, past CheckDlgButton, so the read only succeeds if it
    // consults the window and not a remembered value.
    dialog.GetDlgItem(CheckBoxId)->m_hWnd->check = 1;
    EXPECT_EQ(dialog.IsDlgButtonChecked(CheckBoxId), 1u);
}

TEST_F(DialogButtonCheckTest, IdsOfOtherControlsOrOfNoControlAreNeverChecked)
{
    Dialog dialog;
    dialog.CheckDlgButton(EditId, 1);
    dialog.CheckDlgButton(MissingId, 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(EditId), 0u);
    EXPECT_EQ(dialog.IsDlgButtonChecked(MissingId), 0u);
    // Checks the field itself: a getter that answers 0 for an edit would otherwise hide a setter
    // that had changed it.
    EXPECT_EQ(dialog.GetDlgItem(EditId)->m_hWnd->check, 0);
    EXPECT_TRUE(checkedIds.empty());
}

TEST_F(DialogButtonCheckTest, AWindowObjectWithoutItsWindowHasNoChecks)
{
    // Never adopts a window, so there are no children to look the id up in.
    CWnd unmade;
    unmade.CheckDlgButton(CheckBoxId, 1);
    EXPECT_EQ(unmade.IsDlgButtonChecked(CheckBoxId), 0u);
    EXPECT_TRUE(checkedIds.empty());
}

} // namespace
