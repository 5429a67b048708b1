// The sheet opened through the control's properties verb, as a real modal dialog on the
// offscreen platform: tabs, buttons, the missing-node message box and pictures.
#include "platform/ui/CWnd.h"
#include "qt/QtWindowSystem.h"
#include "qt/SheetDialog.h"
#include "qt/Snapshot.h"
#include "tests/support/TestNode.h"
#include "tests/support/qt/QtSheetDriver.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <set>

namespace {

struct MessageBoxSeen {
    std::string text;
    std::string caption;
    UINT type;
};

class SheetWindowTest : public testing::Test {
protected:
    SheetWindowTest()
    {
        m_node.SetName("Room 12");
        // Message boxes are recorded and answered with IDOK here, so none opens and waits for a
        // user. A test that wants the real box takes the hook out again.
        m_windows.SetMessageBoxHook([this](Window*, const std::string& text, const std::string& caption, UINT type) {
            m_messageBoxes.push_back({text, caption, type});
            return IDOK;
        });
    }

    // Runs the properties verb; inside each modal loop (the sheet's, or a dialog's opened by
    // the step) step runs, and then the loop is ended if the step left it running.
    void OpenSheet(const std::function<void(Window& modal)>& step) { m_driver.Run({CountedStep(step)}); }
    void OpenAboutBox(const std::function<void(Window& modal)>& step) { m_driver.RunAboutBox({CountedStep(step)}); }

    // The cast is unchecked: pass only the sheet's own window, not a page or another dialog.
    static SheetDialog& SheetWidget(Window& sheet)
    {
        return *static_cast<SheetDialog*>(QtWindowSystem::WidgetOf(sheet));
    }
    static QWidget& Widget(Window& window) { return *QtWindowSystem::WidgetOf(window); }

    // Pages come in the order of the sheet's children. A page is made when its tab is first shown,
    // so back() is the page just opened only if that tab had not been visited before.
    static std::vector<Window*> Pages(Window& sheet)
    {
        std::vector<Window*> pages;
        for (const auto& child : sheet.children)
            if (child->kind == WindowKind::PropertyPage)
                pages.push_back(child.get());
        return pages;
    }

    // The order of these members matters: m_qt is built on m_node, and the two references below
    // are taken from m_qt.
    TestNode m_node;
    QtSheetDriver m_qt{m_node};
    SheetDriver& m_driver = m_qt.Driver();
    QtWindowSystem& m_windows = m_qt.Windows();
    std::vector<MessageBoxSeen> m_messageBoxes;
    // Counts the runs of a step, which lets a test prove that its checks inside the step ran at
    // all.
    int m_modalLoops = 0;

private:
    // Wraps a step so that each run is counted before it starts. The step is captured by copy, so
    // the wrapper does not depend on the caller's function object.
    SheetDriver::Step CountedStep(const std::function<void(Window&)>& step)
    {
        return [this, step](Window& modal) {
            ++m_modalLoops;
            step(modal);
        };
    }
};

TEST_F(SheetWindowTest, OpensOnTheFirstOfSevenTabsWithOnlyAnExitButton)
{
    OpenSheet([&](Window& sheet) {
        SheetDialog& dialog = SheetWidget(sheet);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.windowTitle(), "ZR3");
        QStringList captions;
        for (int i = 0; i < dialog.Tabs().count(); ++i)
            captions << dialog.Tabs().tabText(i);
        EXPECT_EQ(captions,
                  QStringList(
                      {"Node information", "Movementdetector", "Lux", "Zone 1", "Zone 2", "Common", "Manual control"}));
        EXPECT_EQ(dialog.Tabs().currentIndex(), 0);

        auto& exit = static_cast<QPushButton&>(Widget(*sheet.FindChild(IDOK)));
        EXPECT_EQ(exit.text(), "Exit");
        EXPECT_TRUE(exit.isVisible());
        // Cancel and Apply still exist as children, or FindChild would have nothing to return;
        // they are just not shown.
        EXPECT_FALSE(Widget(*sheet.FindChild(IDCANCEL)).isVisible());
        EXPECT_FALSE(Widget(*sheet.FindChild(ID_APPLY_NOW)).isVisible());

        // Opening makes only the page of the first tab. A failed ASSERT in here leaves the lambda,
        // not the test, so the checks after OpenSheet still run.
        ASSERT_EQ(Pages(sheet).size(), 1u);
        Window& page = *Pages(sheet).front();
        EXPECT_TRUE(Widget(page).isVisible());
        EXPECT_TRUE(dialog.Tabs().widget(0)->isAncestorOf(&Widget(page)));
        // The name given to the node in the fixture's constructor has come through to the page.
        EXPECT_EQ(static_cast<QLineEdit&>(Widget(*page.FindChild(209))).text(), "Room 12");
    });
    EXPECT_EQ(m_modalLoops, 1);
    EXPECT_TRUE(m_messageBoxes.empty());
}

TEST_F(SheetWindowTest, ChangingTheTabHidesOnePageAndShowsTheOther)
{
    OpenSheet([&](Window& sheet) {
        SheetDialog& dialog = SheetWidget(sheet);
        Window& first = *Pages(sheet).front();

        // The change of tab takes effect within this call, so the record and the widgets can be
        // checked straight after it.
        dialog.Tabs().setCurrentIndex(1);

        EXPECT_EQ(sheet.activeTab, 1);
        ASSERT_EQ(Pages(sheet).size(), 2u);
        Window& second = *Pages(sheet).back();
        EXPECT_FALSE(first.visible);
        EXPECT_FALSE(Widget(first).isVisible());
        EXPECT_TRUE(second.visible);
        EXPECT_TRUE(Widget(second).isVisible());
        EXPECT_TRUE(dialog.Tabs().widget(1)->isAncestorOf(&Widget(second)));

        dialog.Tabs().setCurrentIndex(0);
        EXPECT_TRUE(first.visible);
        EXPECT_FALSE(second.visible);
        EXPECT_TRUE(Widget(first).isVisible());
        // Going back shows the first page again instead of making a third one.
        EXPECT_EQ(Pages(sheet).size(), 2u);
    });
}

TEST_F(SheetWindowTest, AMinLightLevelTypedOnZone1AndWrittenReachesTheNode)
{
    constexpr int kZone1Tab = 3;
    constexpr int kMinLightLevel = 216;
    constexpr int kWrite = 224;
    constexpr LONG kMinLightLevelNv = 55;
    OpenSheet([&](Window& sheet) {
        SheetDialog& dialog = SheetWidget(sheet);
        dialog.Tabs().setCurrentIndex(kZone1Tab);
        // Only the first page existed before, so the page just made for Zone 1 is the last.
        Window& page = *Pages(sheet).back();
        ASSERT_TRUE(page.visible);
        auto& field = static_cast<QLineEdit&>(Widget(*page.FindChild(kMinLightLevel)));
        ASSERT_TRUE(field.isVisible());

        // With the old text selected, the first key replaces it; otherwise the digits would be
        // added to the value already there.
        field.selectAll();
        QTest::keyClicks(&field, "37.5");
        static_cast<QPushButton&>(Widget(*page.FindChild(kWrite))).click();
    });
    // 37.5 / 0.5 = 75, which is 0x4B in the single byte written.
    EXPECT_EQ(m_node.Value(kMinLightLevelNv), std::vector<BYTE>{0x4B}); // half-percent steps
}

// One way for a user to close the sheet. The lambdas below capture nothing, which is what lets
// them convert to this plain function pointer.
struct CloseCase {
    const char* name;
    void (*close)(Window& sheet);
};

void PrintTo(const CloseCase& closeCase, std::ostream* out) { *out << closeCase.name; }

class SheetWindowClosingTest : public SheetWindowTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(SheetWindowClosingTest, EndsTheModalLoop)
{
    OpenSheet([&](Window& sheet) {
        GetParam().close(sheet);
        // Closing hides the sheet at once, while the step is still running inside the modal loop.
        EXPECT_FALSE(SheetWidget(sheet).isVisible());
    });
    EXPECT_EQ(m_modalLoops, 1);
}

INSTANTIATE_TEST_SUITE_P(
    , SheetWindowClosingTest,
    testing::Values(CloseCase{"ExitButton",
                              [](Window& s) {
                                  static_cast<QPushButton*>(QtWindowSystem::WidgetOf(*s.FindChild(IDOK)))->click();
                              }},
                    CloseCase{"TitleBarClose", [](Window& s) { QtWindowSystem::WidgetOf(s)->close(); }}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(SheetWindowTest, ShowsAWarningBoxBeforeTheSheetWhenTheHostOffersNoNode)
{
    m_driver.Site().SetOffer(InterfaceOffer::None);
    // Without the fixture's hook the real QMessageBox opens, and its text, title and icon can be
    // read.
    m_windows.SetMessageBoxHook(nullptr);
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The timer has to be set before OpenSheet, which blocks while the box is open. It fires once
    // an event loop runs, which is the box's own, reads what the box shows and then accepts it so
    // that the sheet can follow.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        box->accept();
    });
    OpenSheet([&](Window& sheet) { EXPECT_EQ(SheetWidget(sheet).Tabs().count(), 7); });

    EXPECT_EQ(text, "Node not available!");
    EXPECT_EQ(title, "Plugin");
    EXPECT_EQ(icon, QMessageBox::Warning);
    // The warning's own loop does not run the step; the one count is the sheet's, which opens even
    // without a node.
    EXPECT_EQ(m_modalLoops, 1);
}

// Tells a drawn window from a blank picture by its size and its number of colours. Every second
// pixel of every second row is sampled, and more than two colours must turn up, so a plain fill or
// a two-coloured picture fails. A file that is missing or unreadable loads as a null image and
// fails too.
bool IsPictureOfAWindow(const QString& path, QSize size)
{
    const QImage image(path);
    if (image.isNull() || image.size() != size)
        return false;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size() > 2;
}

TEST_F(SheetWindowTest, SnapshotsOfEveryPageAndOfTheAboutBoxAreWritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The sizes are noted while the windows are open and compared with the pictures after both
    // loops have ended.
    QSize sheetSize, aboutSize;
    std::vector<QString> pagePictures;
    OpenSheet([&](Window& sheet) {
        sheetSize = SheetWidget(sheet).size();
        for (int tab = 0; tab < SheetWidget(sheet).Tabs().count(); ++tab) {
            SheetWidget(sheet).Tabs().setCurrentIndex(tab);
            pagePictures.push_back(folder.filePath(QString("page%1.png").arg(tab + 1)));
            EXPECT_TRUE(SaveWindowPng(sheet, pagePictures.back().toStdString()));
        }
    });
    const QString aboutPicture = folder.filePath("about.png");
    OpenAboutBox([&](Window& about) {
        EXPECT_EQ(about.kind, WindowKind::Dialog);
        aboutSize = Widget(about).size();
        EXPECT_TRUE(SaveWindowPng(about, aboutPicture.toStdString()));
    });

    // Checked first, since with no pictures the loop below would pass without testing anything.
    ASSERT_EQ(pagePictures.size(), 7u);
    for (const QString& picture : pagePictures)
        EXPECT_TRUE(IsPictureOfAWindow(picture, sheetSize)) << picture.toStdString();
    EXPECT_TRUE(IsPictureOfAWindow(aboutPicture, aboutSize));
    // Dialog units to pixels with integer division: 260 * 6 / 4 = 390 and 55 * 13 / 8 = 89, the
    // remainder dropped.
    EXPECT_EQ(aboutSize, QSize(260 * 6 / 4, 55 * 13 / 8));
}

// How many columns of the image, inside area, from the first to the last with a dark pixel.
int InkWidth(const QImage& image, const QRect& area)
{
    // -1 means no dark pixel yet, as column 0 is a valid find. Dark pixels in columns 3 and 7
    // alone give 7 - 3 + 1 = 5: gaps between letters count. The area must lie within the image.
    int first = -1;
    int last = -1;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                first = first < 0 ? x : first;
                last = x;
                // One dark pixel settles a column, so the search goes on with the next column.
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// The ink of the text drawn alone in the font, with room all round.
int InkWidthOfText(const QString& text, const QFont& font)
{
    QImage image(400, 60, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without the fill, stray dark ones could count as ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The point is the left end of the baseline, not the top left corner of the text.
    painter.drawText(20, 40, text);
    painter.end();
    return InkWidth(image, image.rect());
}

// A read-only field to test: its tab index, its control id on that page and the NV whose value it
// shows. The page text serves as the test's name.
struct ReadOnlyFieldCase {
    const char* page;
    int tab;
    int field;
    LONG nv;
};

void PrintTo(const ReadOnlyFieldCase& field, std::ostream* out) { *out << field.page; }

class SheetWindowReadOnlyFieldTest : public SheetWindowTest, public testing::WithParamInterface<ReadOnlyFieldCase> {};

// The widgets' font is wider than the templates' font: "Unoccupied" does not fit a PIR state
// field of the template's size.
TEST_P(SheetWindowReadOnlyFieldTest, ShowsAValueWiderThanItsTemplateWholeAndKeepsTheUnitClear)
{
    // Set before the sheet opens, so the page finds the value when it is made.
    m_node.Set(GetParam().nv, "01");
    OpenSheet([&](Window& sheet) {
        SheetWidget(sheet).Tabs().setCurrentIndex(GetParam().tab);
        Window& control = *Pages(sheet).back()->FindChild(GetParam().field);
        auto& field = static_cast<QLineEdit&>(Widget(control));
        ASSERT_EQ(field.text(), "Unoccupied");
        // The place the template gives the field, in pixels; the record keeps its rectangle in
        // dialog units.
        const QRect place(control.rect.x * 6 / 4, control.rect.y * 13 / 8, control.rect.cx * 6 / 4,
                          control.rect.cy * 13 / 8);

        const int frame = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &field);
        // The frame is left out, because its dark lines would count as ink and stretch the
        // measured width.
        const QRect inside = field.rect().adjusted(frame, frame, -frame, -frame);
        // Text cut off at either side would leave less ink than the same text drawn with room
        // around it.
        EXPECT_EQ(InkWidth(field.grab().toImage(), inside), InkWidthOfText("Unoccupied", field.font()));
        // The field grows to the left only: its right edge, top and height stay as in the
        // template.
        EXPECT_EQ(field.geometry().right(), place.right()) << "the right-aligned value's unit stays where it was";
        EXPECT_EQ(field.geometry().top(), place.top());
        EXPECT_EQ(field.height(), place.height());
        EXPECT_GT(field.width(), place.width());
        EXPECT_LE(field.width(), place.width() + 10) << "only as wide as the text needs";

        // Set through the CWnd, as the program would do it. The shorter text must bring the field
        // back to its template size, so the widening is worked out again for each new text.
        CWnd::FromHandle(&control)->SetWindowText("Occupied");
        EXPECT_EQ(field.geometry(), place) << "a value that fits: the template's size";
    });
}

// Control ids repeat between pages: 224 is this field on Zone 2 but the write button on Zone 1. A
// lookup therefore has to start from the right page.
INSTANTIATE_TEST_SUITE_P(, SheetWindowReadOnlyFieldTest,
                         testing::Values(ReadOnlyFieldCase{"Zone1", 3, 210, 10},
                                         ReadOnlyFieldCase{"Zone2", 4, 224, 11}),
                         [](const testing::TestParamInfo<ReadOnlyFieldCase>& info) {
                             return std::string(info.param.page);
                         });

// Over a host window at the top left of the screen, centring would put the sheet partly off the
// screen; it opens inside it, and tells where its tabs and the visible page's controls lie.
TEST_F(SheetWindowTest, OpensInsideTheScreenOverAnOwnerAtTheTopLeftAndReportsItsLayout)
{
    QWidget owner;
    owner.setGeometry(0, 0, 320, 260);
    owner.show();
    m_windows.SetDialogOwner(&owner);
    std::vector<WindowLayout> layouts;
    m_windows.SetLayoutObserver([&](const WindowLayout& layout) { layouts.push_back(layout); });
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QRect frame;

    OpenSheet([&](Window& sheet) {
        // Noted inside the loop, while the sheet is on the screen.
        frame = Widget(sheet).frameGeometry();
        SheetWidget(sheet).Tabs().setCurrentIndex(5);
    });
    // The window system is a member of the fixture and outlives the local owner widget, so it must
    // let go of the pointer before the test returns.
    m_windows.SetDialogOwner(nullptr);

    EXPECT_TRUE(available.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    ASSERT_EQ(layouts.size(), 2u) << "one layout as the sheet shows, one after the change of tab";
    EXPECT_EQ(layouts[0].caption, "ZR3");
    EXPECT_EQ(layouts[0].frame, frame);
    ASSERT_EQ(layouts[1].tabs.size(), 7u);
    EXPECT_EQ(layouts[1].tabs[5].first, "Common");
    // The tab rectangles can be compared with the frame because both are in screen coordinates.
    EXPECT_TRUE(frame.contains(layouts[1].tabs[5].second));
    std::set<int> ids;
    for (const auto& [id, rect] : layouts[1].controls) {
        ids.insert(id);
        EXPECT_TRUE(frame.contains(rect)) << id;
    }
    // IDOK belongs to the sheet itself, the other ids to the visible page: the layout covers both.
    for (int id : {IDOK, 247, 248, 224})
        EXPECT_TRUE(ids.count(id)) << id;
    EXPECT_FALSE(ids.count(209)) << "a control of the hidden first page";
    EXPECT_FALSE(ids.count(-1)) << "fixed texts have no id to find them by";
}

} // namespace
