// The sheet on the built-in node, opened from the network window by a double-click on its row:
// where it lies for three places of the network window, and a user's clicks and keys on it.
#include "tests/xwindow/XWindowFixture.h"

namespace {

class SheetOverX : public XWindowFixture {
protected:
    // Moves the network window to (x, y) and opens the sheet from there: the sheet's window.
    xcb_window_t OpenSheetWithHostAt(xcb_window_t host, int x, int y)
    {
        const std::string where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        m_x->Move(host, x, y);
        WaitUntil("the network window's layout is where X shows it, at " + where, [&] {
            const auto layout = Trace().Last(EventIs("layout", kNetworkCaption));
            const Rect shown = m_x->Geometry(host);
            return layout && (*layout)["frame"] == Event{shown.x, shown.y, shown.width, shown.height};
        });
        const std::size_t seen = Trace().End();
        DoubleClickRow(kBuiltInRow);
        const xcb_window_t sheet = WaitForWindow(kSheetCaption, "the sheet opens with the network window at " + where);
        const auto frame = WaitForLayout(kSheetCaption, seen, "the sheet's layout is traced")["frame"];
        CheckInsideScreen("the sheet (network window at " + where + ")", sheet);
        const Rect shown = m_x->Geometry(sheet);
        EXPECT_EQ(frame.get<std::vector<int>>(), (std::vector<int>{shown.x, shown.y, shown.width, shown.height}))
            << "the traced frame is not where X shows the sheet";
        return sheet;
    }

    // The writes since index, as [nv, data, rc].
    std::vector<Event> WritesSince(std::size_t index)
    {
        std::vector<Event> writes;
        for (const Event& write : Trace().Since(index, EventIs("write")))
            writes.push_back(Event::array({write["nv"], write["data"], write["rc"]}));
        return writes;
    }
};

TEST_F(SheetOverX, TabsTypingWriteAndTheBoxForARefusedEntry)
{
    const xcb_window_t host = OpenHost({"open", "--module", ZR3_MODULE_PATH});
    OpenSheetWithHostAt(host, 0, 0);

    const std::size_t beforeTab = Trace().End();
    ClickIn(kSheetCaption, "tabs", "Common");
    const Event page = WaitForLayout(kSheetCaption, beforeTab, "the Common page shows after its tab is clicked");
    for (const char* control : {"247", "248", "224"})
        ASSERT_EQ(RectIn(page, "controls", control).size(), 4u)
            << "clicking the tab \"Common\" did not show the Common page: it has no control " << control;
    // The page reads the NVs behind its two fields as it shows.
    for (const int nv : {50, 51})
        WaitUntil("the Common page reads NV " + std::to_string(nv), [&] {
            return !Trace()
                        .Since(beforeTab,
                               [nv](const Event& e) { return EventIs("read")(e) && e["nv"] == nv && e["rc"] == 0; })
                        .empty();
        });

    ClickIn(kSheetCaption, "controls", "247");
    m_input->Key("ctrl+a");
    m_input->Type("abc");
    ClickIn(kSheetCaption, "controls", "248");
    m_input->Key("ctrl+a");
    m_input->Type("12");
    const std::size_t beforeWrite = Trace().End();
    ClickIn(kSheetCaption, "controls", "224");
    const xcb_window_t box = WaitForWindow("Plugin", "the \"Plugin\" box shows for the refused entry");
    CheckInsideScreen("the \"Plugin\" box", box);
    const auto boxes = Trace().Since(beforeWrite, [](const Event& e) {
        return EventIs("msgbox", "Plugin")(e) &&
            e["text"].get<std::string>().find("\"abc\" is not a number") != std::string::npos;
    });
    EXPECT_FALSE(boxes.empty()) << "the \"Plugin\" box does not name the refused entry \"abc\"";
    // The refused field sends nothing; the other is written as 12 s (120 tenths).
    EXPECT_EQ(Event(WritesSince(beforeWrite)), Event::parse(R"([[50,"0078",0]])"));
    m_input->Key("Return");
    WaitForNoWindow("Plugin", "the \"Plugin\" box closes on Return");
    PressExit();

    QuitHost(host, "the host");
    EXPECT_FALSE(Trace().All([](const Event& e) { return EventIs("release")(e) && e["iface"] == "read"; }).empty())
        << "the host did not release the node interfaces";
}

// Where the network window is moved before the sheet opens, from the window's size.
struct Placement {
    const char* name;
    int (*x)(int width);
    int (*y)(int height);
    bool centred; // there is room around the network window for the sheet centred over it
};

constexpr int kWidth = 1024, kHeight = 768;
const Placement kPlacements[] = {
    {"TopLeft", [](int) { return 0; }, [](int) { return 0; }, false},
    {"BottomRight", [](int w) { return kWidth - w; }, [](int h) { return kHeight - h; }, false},
    {"Middle", [](int w) { return (kWidth - w) / 2; }, [](int h) { return (kHeight - h) / 2; }, true},
};

class SheetOverXPlacement : public SheetOverX, public testing::WithParamInterface<Placement> {};

TEST_P(SheetOverXPlacement, SheetLiesInsideTheScreenCentredWhereThereIsRoom)
{
    static_assert(kWidth == kScreenWidth && kHeight == kScreenHeight);
    const xcb_window_t host = OpenHost({"open", "--module", ZR3_MODULE_PATH});
    const Rect size = m_x->Geometry(host);
    const xcb_window_t sheet = OpenSheetWithHostAt(host, GetParam().x(size.width), GetParam().y(size.height));
    if (GetParam().centred)
        CheckCentredOver("the sheet", sheet, host);
    PressExit();
    QuitHost(host, "the host");
}

INSTANTIATE_TEST_SUITE_P(, SheetOverXPlacement, testing::ValuesIn(kPlacements),
                         [](const testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

} // namespace
