// Every control of every dialog template as a widget: place, size, look, and the way user
// input and program changes pass between widget and window record.
#include "platform/module/ModuleState.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "qt/QtWindowSystem.h"
#include "res/ModuleResources.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Makes the windows of any template without running a modal loop.
class TemplateWindow : public CDialog {
public:
    // Returns the record of the new dialog, which has no parent window. Nothing is shown yet; a
    // test that needs a visible window calls show() on the widget itself.
    Window& Create(const DialogTemplate& dialogTemplate)
    {
        return CreateFromTemplate(dialogTemplate, WindowKind::Dialog, nullptr);
    }
};

// Turns dialog units into pixels, each number on its own and rounded down: (7, 7, 50, 14) gives x
// 42 / 4 = 10, y 91 / 8 = 11, width 300 / 4 = 75 and height 182 / 8 = 22.
QRect ExpectedPixels(int x, int y, int cx, int cy) { return QRect(x * 6 / 4, y * 13 / 8, cx * 6 / 4, cy * 13 / 8); }

bool IsRightAligned(const Window& control)
{
    // Either the style bit or the extended style is enough. Asked only for edits and static texts.
    return (control.style & 0x0002) != 0 || (control.exStyle & WS_EX_RIGHT) != 0;
}

bool ShowsRightAligned(Qt::Alignment alignment) { return (alignment & Qt::AlignRight) != 0; }

class TemplateWidgetsTest : public testing::Test {
protected:
    // The window system is global state. It is put in place before each test's body and taken out
    // in the destructor, whose body runs while m_windows still exists, so no pointer to a dead
    // object stays behind.
    TemplateWidgetsTest() { SetWindowSystem(&m_windows); }
    ~TemplateWidgetsTest() override { SetWindowSystem(nullptr); }

    static const DialogTemplate& TemplateOf(int id) { return *ZR3ModuleResources().FindDialog(id); }
    static Window& Control(Window& dialog, int id) { return *dialog.FindChild(id); }
    // The first child of the kind, or null if there is none. Read-only edits are passed over, so a
    // search for an Edit gives one the user can type in.
    static Window* FirstOfKind(Window& dialog, WindowKind kind)
    {
        for (const auto& child : dialog.children)
            if (child->kind == kind && !child->IsReadOnlyEdit())
                return child.get();
        return nullptr;
    }
    // Gives null when the widget is not a W, so the null checks in the tests also prove the
    // widget's class.
    template <typename W>
    static W* WidgetOf(const Window& window)
    {
        return qobject_cast<W*>(QtWindowSystem::WidgetOf(window));
    }

    // Declared before m_windows, so it is constructed first and destroyed last.
    AFX_MAINTAIN_STATE m_moduleState{AfxGetStaticModuleState()};
    QtWindowSystem m_windows;
};

TEST_F(TemplateWidgetsTest, EveryControlSitsAtItsDialogUnits)
{
    for (const DialogTemplate& dialogTemplate : ZR3ModuleResources().dialogs) {
        SCOPED_TRACE("dialog " + std::to_string(dialogTemplate.id));
        TemplateWindow window;
        Window& dialog = window.Create(dialogTemplate);
        QWidget* dialogWidget = QtWindowSystem::WidgetOf(dialog);
        ASSERT_NE(dialogWidget, nullptr);
        EXPECT_EQ(dialogWidget->size(), ExpectedPixels(0, 0, dialogTemplate.cx, dialogTemplate.cy).size());
        // The loop below pairs children and template items by index, so the counts must agree
        // before it starts.
        ASSERT_EQ(dialog.children.size(), dialogTemplate.items.size());
        for (std::size_t i = 0; i < dialogTemplate.items.size(); ++i) {
            const DialogItem& item = dialogTemplate.items[i];
            SCOPED_TRACE("control " + std::to_string(item.id) + " \"" + item.text + "\"");
            QWidget* widget = QtWindowSystem::WidgetOf(*dialog.children[i]);
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->parentWidget(), dialogWidget);
            // An icon takes only its position from this rectangle.
            const QRect expected = ExpectedPixels(item.x, item.y, item.cx, item.cy);
            if (item.kind == ControlKind::Icon)
                EXPECT_EQ(widget->geometry(), QRect(expected.topLeft(), QSize(32, 32))); // the icon's own size
            else
                EXPECT_EQ(widget->geometry(), expected);
            // The dialog was never shown, so isVisible() would be false for every child.
            // isHidden() tells whether a child was hidden on its own account.
            EXPECT_FALSE(widget->isHidden());
        }
    }
}

TEST_F(TemplateWidgetsTest, EveryControlShowsItsKindAndStyle)
{
    for (const DialogTemplate& dialogTemplate : ZR3ModuleResources().dialogs) {
        TemplateWindow window;
        Window& dialog = window.Create(dialogTemplate);
        for (const auto& child : dialog.children) {
            const Window& control = *child;
            SCOPED_TRACE("dialog " + std::to_string(dialogTemplate.id) + " control " + std::to_string(control.id) +
                         " \"" + control.text + "\"");
            // Each byte of the record's text is taken as one Latin-1 character, so a byte above
            // 0x7F is compared as that character and not as part of a UTF-8 sequence.
            const QString text = QString::fromLatin1(control.text.c_str());
            switch (control.kind) {
            case WindowKind::Edit: {
                auto* edit = WidgetOf<QLineEdit>(control);
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->isReadOnly(), (control.style & ES_READONLY) != 0);
                // The border comes from the template, so an edit without WS_BORDER must be drawn
                // without a frame.
                EXPECT_EQ(edit->hasFrame(), (control.style & WS_BORDER) != 0);
                EXPECT_EQ(ShowsRightAligned(edit->alignment()), IsRightAligned(control));
                break;
            }
            case WindowKind::Static: {
                auto* label = WidgetOf<QLabel>(control);
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->text(), text); // line breaks included
                EXPECT_TRUE(label->wordWrap());
                EXPECT_EQ(ShowsRightAligned(label->alignment()), IsRightAligned(control));
                // A static text paints its own background unless the template asks for a
                // transparent one.
                EXPECT_EQ(label->autoFillBackground(), (control.exStyle & WS_EX_TRANSPARENT) == 0);
                break;
            }
            case WindowKind::Button: {
                auto* button = WidgetOf<QPushButton>(control);
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text(), text);
                // The low four bits hold the kind of button as a number, not as flags. They are
                // masked out first, so other style bits do not disturb the comparison.
                EXPECT_EQ(button->isDefault(), (control.style & 0x0F) == BS_DEFPUSHBUTTON);
                break;
            }
            case WindowKind::CheckBox: {
                auto* checkBox = WidgetOf<QCheckBox>(control);
                ASSERT_NE(checkBox, nullptr);
                EXPECT_TRUE(checkBox->text().isEmpty());
                break;
            }
            case WindowKind::GroupBox: {
                auto* group = WidgetOf<QGroupBox>(control);
                ASSERT_NE(group, nullptr);
                EXPECT_EQ(group->title(), text);
                break;
            }
            case WindowKind::Icon: {
                auto* icon = WidgetOf<QLabel>(control);
                ASSERT_NE(icon, nullptr);
                EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
                break;
            }
            // A kind of control without a case here fails the test instead of passing unchecked.
            default: ADD_FAILURE() << "unexpected window kind";
            }
        }
    }
}

TEST_F(TemplateWidgetsTest, TypingReachesTheRecordOfAnEditableFieldOnly)
{
    TemplateWindow window;
    Window& dialog = window.Create(TemplateOf(201));
    QtWindowSystem::WidgetOf(dialog)->show();
    Window& editable = Control(dialog, 202);
    Window& readOnly = Control(dialog, 203);

    QTest::keyClicks(WidgetOf<QLineEdit>(editable), "125");
    QTest::keyClicks(WidgetOf<QLineEdit>(readOnly), "9");
    // The record follows the typing key by key, with no need to leave the field. The read-only
    // field takes no input, and its record stays empty.
    EXPECT_EQ(editable.text, "125");
    EXPECT_EQ(readOnly.text, "");

    QTest::keyClick(WidgetOf<QLineEdit>(editable), Qt::Key_Backspace);
    EXPECT_EQ(editable.text, "12");
}

TEST_F(TemplateWidgetsTest, AnEditIsModifiedByTheUsersTypingUntilTheProgramSetsItsText)
{
    TemplateWindow window;
    Window& dialog = window.Create(TemplateOf(201));
    QtWindowSystem::WidgetOf(dialog)->show();
    CEdit edit;
    // Attaches the CEdit to the control already made from the template, so edit.m_hWnd is that
    // control's record.
    ASSERT_TRUE(edit.SubclassDlgItem(202, &window));
    auto* lineEdit = WidgetOf<QLineEdit>(*edit.m_hWnd);

    // Text set by the program counts as unmodified, even when it differs from what was there.
    edit.SetWindowText("12");
    EXPECT_FALSE(edit.GetModify());
    QTest::keyClicks(lineEdit, "5");
    EXPECT_TRUE(edit.GetModify());

    edit.SetWindowText("12");
    EXPECT_FALSE(edit.GetModify());
    EXPECT_FALSE(lineEdit->isModified());

    // The selected "12" is replaced by "1" and then "12". The text ends as it began, yet the flag
    // must stay set, so comparing texts would not be enough to work it out.
    lineEdit->selectAll();
    QTest::keyClicks(lineEdit, "12");
    EXPECT_EQ(edit.m_hWnd->text, "12");
    EXPECT_TRUE(edit.GetModify()) << "the same text typed back is still the user's";

    // Setting the text by program clears the line edit's undo history, so undo can go back no
    // further than the "12" set above.
    lineEdit->undo();
    EXPECT_EQ(edit.m_hWnd->text, "12");
    EXPECT_FALSE(edit.GetModify()) << "every edit undone";

    // The flag also passes from the program to the widget, in both directions of change.
    edit.SetModify(TRUE);
    EXPECT_TRUE(lineEdit->isModified());
    edit.SetModify(FALSE);
    EXPECT_FALSE(lineEdit->isModified());
}

TEST_F(TemplateWidgetsTest, ClickingACheckBoxTogglesItsRecordOnce)
{
    TemplateWindow window;
    Window& dialog = window.Create(TemplateOf(203));
    ASSERT_NE(FirstOfKind(dialog, WindowKind::CheckBox), nullptr);
    Window& record = *FirstOfKind(dialog, WindowKind::CheckBox);
    auto* checkBox = WidgetOf<QCheckBox>(record);

    checkBox->click();
    // A click that reached the record twice, once by the widget and once by a handler, would leave
    // it at 0 again.
    EXPECT_EQ(record.check, 1);
    EXPECT_TRUE(checkBox->isChecked());
    checkBox->click();
    EXPECT_EQ(record.check, 0);
    EXPECT_FALSE(checkBox->isChecked());
}

TEST_F(TemplateWidgetsTest, TextAndCheckSetByTheProgramShowInTheWidgets)
{
    TemplateWindow window;
    Window& dialog = window.Create(TemplateOf(203));
    Window* edit = FirstOfKind(dialog, WindowKind::Edit);
    Window* check = FirstOfKind(dialog, WindowKind::CheckBox);
    // Both pointers are used below, so a template without either control ends the test here.
    ASSERT_TRUE(edit && check);

    CWnd::FromHandle(edit)->SetWindowText("Wait");
    CButton checkBox;
    // The check box is looked up by the id found in the template, and the CButton then works on
    // the same record as check.
    ASSERT_TRUE(checkBox.SubclassDlgItem(check->id, &window));
    checkBox.SetCheck(1);

    // The program's text must arrive in both places, the widget and the record.
    EXPECT_EQ(WidgetOf<QLineEdit>(*edit)->text(), "Wait");
    EXPECT_EQ(edit->text, "Wait");
    EXPECT_TRUE(WidgetOf<QCheckBox>(*check)->isChecked());
}

// The About box, ended from its OnInitDialog when told to.
class AboutDialog : public CDialog {
public:
    explicit AboutDialog(bool endAtOnce) : CDialog(1), m_endAtOnce(endAtOnce) {}
    // Runs before the modal loop starts, so ending the dialog here tests that DoModal notices it
    // and skips the loop.
    BOOL OnInitDialog() override
    {
        if (m_endAtOnce)
            EndDialog(IDOK);
        return TRUE;
    }

private:
    bool m_endAtOnce;
};

TEST_F(TemplateWidgetsTest, ADialogEndedBeforeItsLoopStartsReturnsAtOnce)
{
    // Called only if the modal loop runs, which is the failure here. It still ends the loop, so
    // that the test fails instead of hanging, and IDCANCEL differs from the result expected below.
    m_windows.SetAutopilot([this](Window& about) {
        ADD_FAILURE() << "the modal loop ran";
        m_windows.EndModal(about, IDCANCEL);
    });
    AboutDialog dialog(true);
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(TemplateWidgetsTest, ClickingOkEndsTheDialogWithIdOk)
{
    // Runs inside the modal loop and plays the user. The click is the only thing that ends the
    // loop, so the IDOK returned below comes from the button.
    m_windows.SetAutopilot([](Window& about) {
        EXPECT_TRUE(QtWindowSystem::WidgetOf(about)->isVisible());
        qobject_cast<QPushButton*>(QtWindowSystem::WidgetOf(*about.FindChild(IDOK)))->click();
    });
    AboutDialog dialog(false);
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(TemplateWidgetsTest, DestroyingAWindowStopsItsTimers)
{
    TemplateWindow window;
    Window& dialog = window.Create(TemplateOf(201));
    // The interval is long and no event loop runs here, so the timer does not fire; only its
    // registration is checked.
    window.SetTimer(7, 1000, nullptr);
    ASSERT_TRUE(m_windows.HasTimer(dialog, 7));
    window.KillTimer(7);
    EXPECT_FALSE(m_windows.HasTimer(dialog, 7));

    // A second timer is left running, so that only DestroyWindow can have removed it. One that
    // survived could fire for a window that no longer exists.
    window.SetTimer(8, 1000, nullptr);
    window.DestroyWindow();
    EXPECT_FALSE(m_windows.HasTimer(dialog, 8));
}

} // namespace
