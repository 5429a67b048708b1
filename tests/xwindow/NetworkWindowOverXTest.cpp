// The network window on zr3-node processes of its own subnet, driven through the X server. Other
// simulators on the machine may answer its discovery and send service pins while it runs: every
// check looks at the rows and events of its own nodes only, and the window's filter keeps the
// others' rows out of the tables it clicks in.
#include "tests/support/SubnetLease.h"
#include "tests/support/TestFiles.h"
#include "tests/xwindow/XWindowFixture.h"

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

namespace {

std::string Subnet(std::uint8_t subnet) { return std::to_string(subnet); }
std::string Ip(std::uint8_t subnet, int node) { return "127.0." + Subnet(subnet) + "." + std::to_string(node); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// How many lines of the text match the pattern whole.
long LinesMatching(const std::string& text, const std::string& pattern)
{
    const std::regex line(pattern);
    std::istringstream lines(text);
    long count = 0;
    for (std::string each; std::getline(lines, each);)
        count += std::regex_match(each, line) ? 1 : 0;
    return count;
}

class NetworkWindowOverX : public XWindowFixture {
protected:
    // A refresh the test started with F5, and the filter's key typed while it ran.
    struct RefreshWithAKey {
        Event end;             // the nodes event that ended it
        std::int64_t keyShown; // when the key was laid out (trace milliseconds)
    };

    // Whether the nodes event gives the rows of those names those states.
    bool StatesAre(const Event& nodes, const std::vector<std::string>& answering,
                   const std::vector<std::string>& silent)
    {
        std::map<std::string, std::string> states;
        for (const Event& row : nodes["rows"])
            if (row.contains("name"))
                states[row["name"]] = row["state"];
        for (const std::string& name : answering)
            if (states[name] != "answers")
                return false;
        for (const std::string& name : silent)
            if (states[name] != "does not answer")
                return false;
        return true;
    }

    // F5 in the network window, with a key into its filter while the refresh it starts runs: a
    // "z" at the filter's end hides every row of the test's own, then F5, then BackSpace, which
    // shows them again. The refresh F5 started is the one that
    // began between those two keys' layouts; when one was still running as F5 came (F5 starts
    // none then), all of it again once that one has ended.
    RefreshWithAKey F5WithAKey(xcb_window_t host, const std::vector<std::string>& ownRows)
    {
        const auto showsNone = [&](const Event& layout) {
            return std::none_of(ownRows.begin(), ownRows.end(), [&](const auto& row) { return HasRow(layout, row); });
        };
        const auto showsAll = [&](const Event& layout) {
            return std::all_of(ownRows.begin(), ownRows.end(), [&](const auto& row) { return HasRow(layout, row); });
        };
        for (int attempt = 1;; ++attempt) {
            m_x->Focus(host);
            ClickIn(kNetworkCaption, "widgets", "filter");
            m_input->Key("End");
            const std::size_t beforeZ = Trace().End();
            m_input->Key("z");
            std::optional<std::size_t> zShown, keyShown;
            WaitUntil("the filter's key z is laid out", [&] {
                zShown = Trace().FirstIndex(
                    beforeZ, [&](const Event& e) { return EventIs("layout", kNetworkCaption)(e) && showsNone(e); });
                return zShown.has_value();
            });
            m_input->Key("F5");
            m_input->Key("BackSpace");
            WaitUntil("the filter's key BackSpace is laid out", [&] {
                keyShown = Trace().FirstIndex(
                    *zShown + 1, [&](const Event& e) { return EventIs("layout", kNetworkCaption)(e) && showsAll(e); });
                return keyShown.has_value();
            });
            std::optional<std::size_t> ended;
            WaitUntil("a refresh ends after F5", [&] {
                ended = Trace().FirstIndex(
                    *zShown, [](const Event& e) { return EventIs("nodes")(e) && e.contains("refresh_began"); });
                return ended.has_value();
            });
            const Event z = Trace().Events()[*zShown], key = Trace().Events()[*keyShown];
            const Event end = Trace().Events()[*ended];
            const std::int64_t began = end["refresh_began"];
            if (began < z["t"].get<std::int64_t>() && attempt < 3)
                continue; // a refresh that began before F5 was running: F5 started none
            if (began < z["t"].get<std::int64_t>() || began > key["t"].get<std::int64_t>())
                Fail("F5 started no refresh: the first refresh to end after it began at " + std::to_string(began) +
                     " ms, outside the F5 key's time between " + z["t"].dump() + " and " + key["t"].dump() + " ms");
            if (*ended < *keyShown)
                Fail("the key was laid out at " + key["t"].dump() + " ms, after the refresh F5 started had ended at " +
                     end["t"].dump() + " ms");
            return {end, key["t"]};
        }
    }

    // Commissions a new device through the window's dialog: its row, Return, the name, Return.
    void Commission(const std::string& neuronId, const std::string& name)
    {
        ClickRow(neuronId);
        m_input->Key("Return");
        WaitForWindow("Commission", "the commission dialog opens for " + name);
        m_input->Key("ctrl+a");
        m_input->Type(name);
        m_input->Key("Return");
        WaitForNoWindow("Commission", "the commission dialog closes");
        WaitUntil(name + " shows in the table and answers", [&] { return StateOf(name) == "answers"; });
    }

    bool DialogShows(const std::string& caption, const std::string& name)
    {
        const auto layout = Trace().Last(EventIs("layout", caption));
        return layout && RectIn(*layout, "widgets", name).size() == 4;
    }
};

const std::uint8_t kSubnet = loopback::OwnSubnet();
constexpr int kLuxNv = 24;              // nviZone1MaintainedLux
constexpr const char* kLuxHex = "028A"; // 650
constexpr const char* kLuxField = "Maintained lux level";

// A profile saved from the built-in node with the lux level changed to 650.
void WriteLuxProfile(const std::string& saved, const std::string& changed)
{
    auto profile = nlohmann::json::parse(FileBytes(saved));
    bool found = false;
    for (auto& field : profile["fields"])
        if (field["page"] == "Zone 1" && field["label"] == kLuxField) {
            ASSERT_NE(field["value"], "650") << "the saved profile's lux level is already 650";
            field["value"] = "650";
            found = true;
        }
    ASSERT_TRUE(found) << "the saved profile has no field \"" << kLuxField << "\" on the page Zone 1";
    WriteFile(changed, profile.dump(2));
}

TEST_F(NetworkWindowOverX, DiscoverCommissionApplyAProfileWriteAndANodeThatStops)
{
    HostExpecting(0, {"lon", "address", "--subnet", Subnet(kSubnet), "--node", "1"});
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(StartNodes({"--ip", Ip(kSubnet, 100 + i)}, 1).front());
    const std::string profile = Folder() + "/room.json";
    HostExpecting(0, {"profile", "save", "--simulated", "--module", ZR3_MODULE_PATH, Folder() + "/saved.json"});
    ASSERT_NO_FATAL_FAILURE(WriteLuxProfile(Folder() + "/saved.json", profile));

    const xcb_window_t host = OpenHost({"open", "--module", ZR3_MODULE_PATH});
    WaitForLayout(kNetworkCaption, 0, "the network window's layout is traced");
    FilterAwayTheBuiltInNode("127.0." + Subnet(kSubnet) + ".");
    ClickIn(kNetworkCaption, "widgets", "nodes");
    m_input->Key("ctrl+d");
    WaitUntil("the three zr3-nodes show as new devices after Ctrl+D", [&] {
        const Event layout = LastLayout(kNetworkCaption);
        return std::all_of(ids.begin(), ids.end(), [&](const auto& id) { return HasRow(layout, id); });
    });
    Commission(ids[0], "room-a");
    Commission(ids[1], "room-b");
    Commission(ids[2], "room-c");

    // The profile applied to room-a and room-c together: the one row clicked, the other
    // Ctrl+clicked, Ctrl+P, the profile's path typed, Apply; the summary shows, then Close.
    const std::string apply = "Apply a profile";
    ClickRow("room-a");
    ClickRow("room-c", "ctrl");
    const std::size_t beforeApply = Trace().End();
    m_input->Key("ctrl+p");
    WaitForWindow(apply, "Ctrl+P opens the apply dialog");
    WaitForLayout(apply, beforeApply, "the apply dialog's layout is traced");
    EXPECT_FALSE(DialogShows(apply, "summaryText")) << "the apply dialog shows a summary before Apply";
    ClickIn(apply, "widgets", "fileEdit");
    m_input->Key("ctrl+a");
    m_input->Type(profile);
    ClickIn(apply, "widgets", "applyButton");
    WaitUntil("the apply dialog shows its summary", [&] { return DialogShows(apply, "summaryText"); });
    ClickIn(apply, "widgets", "cancelButton");
    WaitForNoWindow(apply, "the apply dialog closes on Close");

    // The sheet on room-a: its row, Return; a value typed into a field, Write, Exit.
    std::size_t seen = Trace().End();
    ClickRow("room-a");
    m_input->Key("Return");
    WaitForWindow(kSheetCaption, "the sheet opens on room-a");
    WaitForLayout(kSheetCaption, seen, "the sheet's layout is traced");
    seen = Trace().End();
    ClickIn(kSheetCaption, "tabs", "Common");
    WaitForLayout(kSheetCaption, seen, "the Common page shows after its tab is clicked");
    ClickIn(kSheetCaption, "controls", "248");
    m_input->Key("ctrl+a");
    m_input->Type("12");
    const std::size_t beforeWrite = Trace().End();
    ClickIn(kSheetCaption, "controls", "224");
    WaitUntil("Write sends NV 50 = 0078 to room-a", [&] {
        return !Trace()
                    .Since(beforeWrite,
                           [](const Event& e) {
                               return EventIs("write")(e) && e["nv"] == 50 && e["data"] == "0078" && e["rc"] == 0;
                           })
                    .empty();
    });
    PressExit();

    // room-b's zr3-node stops: its row turns "does not answer" while the window still takes keys.
    StopNodes(1);
    const RefreshWithAKey refresh = F5WithAKey(host, {"room-a", "room-b", "room-c"});
    EXPECT_TRUE(StatesAre(refresh.end, {"room-a", "room-c"}, {"room-b"}))
        << "the refresh F5 started ended with " << refresh.end.dump();
    WaitUntil("room-b's row turns \"does not answer\"", [&] { return StateOf("room-b") == "does not answer"; });
    EXPECT_EQ(StateOf("room-a"), "answers");
    ClickIn(kNetworkCaption, "widgets", "filter");
    m_input->Key("ctrl+a");
    m_input->Type("room-a");
    WaitUntil("the filter leaves room-a alone in the table",
              [&] { return !HasRow(LastLayout(kNetworkCaption), "room-b"); });
    EXPECT_TRUE(HasRow(LastLayout(kNetworkCaption), "room-a")) << "the filter \"room-a\" hid room-a";
    std::cout << "F5's refresh began at " << refresh.end["refresh_began"] << " ms and ended at " << refresh.end["t"]
              << " ms; a key typed after F5 was laid out at " << refresh.keyShown << " ms\n";
    QuitHost(host, "the network window");

    EXPECT_TRUE(Contains(HostExpecting(0, {"nv", "room-a", "50"}).out, "0078")) << "room-a's NV 50 is not 0078";
    EXPECT_TRUE(Contains(HostExpecting(0, {"log", "--node", "room-a"}).out, "0078"))
        << "the write log has no write of 0078 to room-a";
    const std::string log = HostExpecting(0, {"log"}).out;
    for (const std::string node : {"room-a", "room-c"}) {
        EXPECT_TRUE(Contains(HostExpecting(0, {"nv", node, std::to_string(kLuxNv)}).out, kLuxHex))
            << node << "'s maintained lux level is not " << kLuxHex << " after the apply dialog";
        EXPECT_EQ(LinesMatching(log, ".*" + node + ".*" + kLuxHex + ".*"), 1)
            << "the write log has not one write of " << kLuxHex << " to " << node << ":\n"
            << log;
    }
}

// open --node room-a --configure: the network window with the sheet on room-a at once, over it;
// room-a's zr3-node stops meanwhile, and the network window's title says so.
TEST_F(NetworkWindowOverX, ConfigureOpensTheSheetAtOnceAndTheTitleSaysWhenItsNodeStops)
{
    HostExpecting(0, {"lon", "address", "--subnet", Subnet(kSubnet), "--node", "1"});
    const std::string id = StartNodes({"--ip", Ip(kSubnet, 100)}, 1).front();
    HostExpecting(0, {"lon", "commission", id, "--name", "room-a", "--to", Ip(kSubnet, 100)});
    std::string ip;
    std::istringstream listed(HostExpecting(0, {"nodes", "--json"}).out);
    for (std::string line; std::getline(listed, line);)
        if (const auto node = nlohmann::json::parse(line, nullptr, false); node.is_object() && node["name"] == "room-a")
            ip = node["ip"];
    ASSERT_FALSE(ip.empty()) << "zr3-host nodes --json does not list room-a";

    const xcb_window_t host = OpenHost({"open", "--module", ZR3_MODULE_PATH, "--node", "room-a", "--configure"});
    const xcb_window_t sheet = WaitForWindow(kSheetCaption, "the sheet opens on room-a at once");
    WaitForLayout(kSheetCaption, 0, "the sheet's layout is traced");
    CheckInsideScreen("the sheet opened with --configure", sheet);
    // Centred where there is room around the window for that.
    const Rect over = m_x->Geometry(host), shown = m_x->Geometry(sheet);
    if (over.x + (over.width - shown.width) / 2 >= 0 && over.y + (over.height - shown.height) / 2 >= 0 &&
        over.x + (over.width + shown.width) / 2 <= kScreenWidth &&
        over.y + (over.height + shown.height) / 2 <= kScreenHeight)
        CheckCentredOver("the sheet opened with --configure", sheet, host);
    // The plug-in reads the name of the node it is on.
    EXPECT_FALSE(
        Trace()
            .All([](const Event& e) { return EventIs("name")(e) && e["rc"] == 0 && e["data"] == "726F6F6D2D61"; })
            .empty())
        << "the sheet did not read the name room-a from its node";

    StopNodes(0);
    WaitUntil("the network window's title says room-a does not answer while its sheet is open", [&] {
        return m_x
            ->VisibleWindow([](const std::string& title) {
                return title.starts_with("zr3-host ") && title.ends_with("'room-a' does not answer");
            })
            .has_value();
    });
    EXPECT_TRUE(m_x->VisibleWindowNamed(kSheetCaption)) << "the sheet closed when room-a stopped";
    for (const Event& sent : Trace().All(EventIs("lon")))
        EXPECT_EQ(sent["peer"], ip) << "the sheet on room-a sent to another node";
    PressExit();
    QuitHost(host, "open --node room-a --configure");
}

const std::uint8_t kTenSubnet = loopback::OwnSubnet();

class NetworkWindowOverXTenRooms : public NetworkWindowOverX {};

// Ten rooms, three of them dead, and the command line beside the window: seven zr3-nodes in one
// process and three in another, the three stopped before the window opens.
TEST_F(NetworkWindowOverXTenRooms, F5ShowsTheDeadRoomsAndTheCommandLineGoesThroughTheWindow)
{
    HostExpecting(0, {"lon", "address", "--subnet", Subnet(kTenSubnet)});
    HostExpecting(0, {"register", ZR3_MODULE_PATH});
    StartNodes({"--count", "7", "--ip", Ip(kTenSubnet, 100)}, 7);
    StartNodes({"--count", "3", "--ip", Ip(kTenSubnet, 120)}, 3);
    const std::string csv =
        HostExpecting(
            0, {"lon", "discover", "--csv", "--seconds", "1", "--ip", Ip(kTenSubnet, 100) + "-" + Ip(kTenSubnet, 122)})
            .out;
    std::vector<std::pair<int, std::string>> found; // last octet of the IP, Neuron ID
    std::istringstream rows(csv);
    std::string row;
    std::getline(rows, row); // the header
    while (std::getline(rows, row)) {
        std::vector<std::string> fields;
        std::istringstream columns(row);
        for (std::string field; std::getline(columns, field, ',');)
            fields.push_back(field);
        ASSERT_GE(fields.size(), 3u) << row;
        found.emplace_back(std::stoi(fields[2].substr(fields[2].rfind('.') + 1)), fields[0]);
    }
    ASSERT_EQ(found.size(), 10u) << "lon discover did not find the ten nodes:\n" << csv;
    std::sort(found.begin(), found.end());
    std::vector<std::string> rooms, live, dead;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const std::string name = (i < 9 ? "room-0" : "room-") + std::to_string(i + 1);
        HostExpecting(0,
                      {"lon", "commission", found[i].second, "--name", name, "--to", Ip(kTenSubnet, found[i].first)});
        rooms.push_back(name);
        (i < 7 ? live : dead).push_back(name);
    }
    StopNodes(1);

    const xcb_window_t host = OpenHost({"open"});
    WaitForLayout(kNetworkCaption, 0, "the network window's layout is traced");
    FilterAwayTheBuiltInNode("127.0." + Subnet(kTenSubnet) + ".");
    WaitUntil("the opening refresh shows seven rooms answering and three not", [&] {
        const auto nodes = Trace().Last(EventIs("nodes"));
        return nodes && StatesAre(*nodes, live, dead);
    });
    const RefreshWithAKey refresh = F5WithAKey(host, rooms);
    EXPECT_TRUE(StatesAre(refresh.end, live, dead)) << "after F5 the rooms answer as " << refresh.end.dump();
    std::cout << "ten rooms, three dead: F5's refresh began at " << refresh.end["refresh_began"] << " ms and ended at "
              << refresh.end["t"] << " ms; a key typed after F5 was laid out at " << refresh.keyShown << " ms\n";

    // Beside the open window, which holds the host's address, the command line goes through it.
    const auto beside = [&](int status, const std::vector<std::string>& arguments) {
        const HostRun run = HostExpecting(status, arguments);
        std::string said = run.out + run.err;
        std::transform(said.begin(), said.end(), said.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_FALSE(Contains(said, "in use")) << arguments.front() << " beside the window could not have the "
                                               << "host's address: " << run.err;
        return run.out;
    };
    const std::string check = beside(1, {"nodes", "--check"});
    EXPECT_EQ(LinesMatching(check, "room-0[1-7] .* yes"), 7) << check;
    EXPECT_EQ(LinesMatching(check, "room-(0[89]|10) .* no"), 3) << check;
    EXPECT_GE(LinesMatching(beside(0, {"nv", "room-01", "50"}), "[0-9A-F]+"), 1)
        << "nv room-01 50 printed no hex value";
    const std::string saved = Folder() + "/room-01.profile";
    beside(0, {"profile", "save", "--node", "room-01", saved});
    // The simulated rooms start with values of their own: the other live ones take room-01's first.
    std::vector<std::string> applyToOthers{"profile", "apply", saved};
    for (std::size_t i = 1; i < live.size(); ++i)
        applyToOthers.insert(applyToOthers.end(), {"--node", live[i]});
    beside(0, applyToOthers);
    const std::string diff = beside(3, {"profile", "diff", saved, "--all"});
    EXPECT_EQ(LinesMatching(diff, "room-0[1-7]: matches the profile"), 7) << diff;
    EXPECT_EQ(LinesMatching(diff, "room-(0[89]|10): cannot be read.*"), 3) << diff;

    QuitHost(host, "the network window on ten rooms");
}

} // namespace
