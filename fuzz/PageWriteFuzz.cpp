// One editing page on a node whose values, failing reads and later changes come from the
// input; the user types arbitrary texts into some fields, may press "Read", then presses
// "Write". Every byte written is checked against a table of the page's fields kept here:
//   - a refused entry, or a failed read before the write where the page reads first, writes
//     nothing;
//   - a field the user typed into since its last read writes the codec's encoding of the entry;
//   - a field the user did not touch writes the bytes of the last read that set it;
//   - nothing else is written, and no NV twice (the zones' flag NV once at most).
#include "codec/Snvt.h"
#include "host/simulator/SimulatedNode.h"
#include "pages/EntryReading.h"
#include "platform/ui/UserInput.h"
#include "tests/support/SheetDriver.h"
#include "tests/support/TestNode.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace {

enum class Kind { TimeSec, Heartbeat, Percent, Uint16, SignedByte };

struct Field {
    int controlId;
    LONG nv;
    Kind kind;
};

struct EditingPage {
    int tab;
    int readButton;
    int writeButton;
    bool readsBeforeEachWrite;
    std::vector<Field> fields;
};

const std::array<EditingPage, 5> Pages{{
    {1,
     211,
     210,
     true,
     {{202, 1, Kind::TimeSec}, {206, 3, Kind::TimeSec}, {204, 36, Kind::Heartbeat}, {208, 37, Kind::Heartbeat}}},
    {3,
     223,
     224,
     false,
     {{225, 25, Kind::TimeSec},
      {215, 24, Kind::Uint16},
      {216, 55, Kind::Percent},
      {217, 54, Kind::Percent},
      {222, 41, Kind::TimeSec},
      {212, 13, Kind::TimeSec},
      {218, 48, Kind::Uint16}}},
    {4,
     211,
     210,
     false,
     {{239, 29, Kind::TimeSec},
      {228, 28, Kind::Uint16},
      {229, 60, Kind::Percent},
      {230, 61, Kind::Percent},
      {236, 43, Kind::TimeSec},
      {225, 15, Kind::TimeSec},
      {231, 49, Kind::Uint16}}},
    {5, 223, 224, false, {{247, 51, Kind::TimeSec}, {248, 50, Kind::TimeSec}}},
    {6,
     211,
     210,
     false,
     {{223, 34, Kind::TimeSec}, {232, 35, Kind::TimeSec}, {224, 39, Kind::SignedByte}, {233, 38, Kind::SignedByte}}},
}};

constexpr LONG ZoneFlagsNv = 40;

std::size_t ByteCount(Kind kind) { return kind == Kind::Percent || kind == Kind::SignedByte ? 1 : 2; }

// What a field can carry; entries outside are refused.
std::pair<double, double> Range(Kind kind)
{
    switch (kind) {
    case Kind::TimeSec: return {0.0, 6553.4};
    case Kind::Heartbeat: return {0.0, 65.534};
    case Kind::Percent: return {0.0, 100.0};
    case Kind::Uint16: return {0.0, 65535.0};
    case Kind::SignedByte: return {-128.0, 127.0};
    }
    return {0.0, 0.0};
}

std::vector<BYTE> Encoding(Kind kind, double v)
{
    switch (kind) {
    case Kind::TimeSec: return {TimeSecHighByte(v), TimeSecLowByte(v)};
    case Kind::Heartbeat: return {TimeSecHighByte(v * 100.0), TimeSecLowByte(v * 100.0)};
    case Kind::Percent: return {PercentToByte(v)};
    case Kind::Uint16: return {HighByteOf(v), LowByteOf(v)};
    case Kind::SignedByte: return {LowByteOf(v)};
    }
    return {};
}

using Writes = std::vector<std::pair<LONG, std::vector<BYTE>>>;

// What the oracle knows of one field while the sheet runs.
struct FieldState {
    std::optional<std::vector<BYTE>> lastRead; // the bytes the field was last set from
    bool typed = false;                        // the user typed into it since
};

class PageWriteCase {
public:
    PageWriteCase(const EditingPage& page, FuzzedDataProvider& input, SimulatedNode& room, TestNode& node)
        : m_page(page), m_input(input), m_room(room), m_node(node), m_states(page.fields.size())
    {
    }

    // The node's values and failing reads before the page is shown.
    void PrepareNode()
    {
        for (const Field& field : m_page.fields) {
            SetValue(field);
            m_node.FailReads(field.nv, m_input.ConsumeIntegralInRange<int>(0, 7) == 0);
        }
    }

    // Runs inside the sheet: shows the page, edits, reads, changes the node, writes.
    void Play(Window& sheet, const SheetLog& log)
    {
        UserSelectsTab(sheet, m_page.tab);
        Window* page = SheetDriver::VisiblePage(sheet);
        if (page == nullptr)
            std::abort();
        ConfigurationRead();
        for (int round = m_input.ConsumeIntegralInRange<int>(0, 2); round > 0; --round) {
            TypeIntoSomeFields(*page);
            if (m_input.ConsumeBool())
                PressRead(*page);
        }
        TypeIntoSomeFields(*page);
        if (m_input.ConsumeBool())
            SetValue(m_page.fields[m_input.ConsumeIntegralInRange<std::size_t>(0, m_page.fields.size() - 1)]);
        const std::vector<std::optional<std::vector<BYTE>>> expected = ExpectedWrites(*page);
        const std::size_t mark = log.Mark();
        UserClicks(Control(*page, m_page.writeButton));
        Check(expected, WritesSince(log, mark));
    }

private:
    void SetValue(const Field& field)
    {
        const std::vector<BYTE> bytes = m_input.ConsumeBytes<BYTE>(ByteCount(field.kind));
        if (bytes.size() == ByteCount(field.kind))
            m_room.SetValue(field.nv, bytes);
    }

    // The page reads its configuration values: fields whose read succeeds are set from it.
    void ConfigurationRead()
    {
        for (std::size_t i = 0; i < m_page.fields.size(); ++i) {
            const Field& field = m_page.fields[i];
            LONG copied = 0;
            std::array<BYTE, 32> buffer{};
            if (m_node.Read(field.nv, buffer.data(), 31, copied) != 0)
                continue;
            m_states[i].lastRead = std::vector<BYTE>(buffer.begin(), buffer.begin() + ByteCount(field.kind));
            m_states[i].typed = false;
        }
    }

    void TypeIntoSomeFields(Window& page)
    {
        for (std::size_t i = 0; i < m_page.fields.size(); ++i) {
            if (!m_input.ConsumeBool())
                continue;
            UserSetsText(Control(page, m_page.fields[i].controlId), m_input.ConsumeRandomLengthString(24));
            m_states[i].typed = true;
        }
    }

    void PressRead(Window& page)
    {
        UserClicks(Control(page, m_page.readButton));
        ConfigurationRead();
    }

    // For each field, the bytes its write must send; none when it must not be written.
    std::vector<std::optional<std::vector<BYTE>>> ExpectedWrites(Window& page)
    {
        std::vector<std::optional<std::vector<BYTE>>> expected;
        for (std::size_t i = 0; i < m_page.fields.size(); ++i) {
            const Field& field = m_page.fields[i];
            const auto [lowest, highest] = Range(field.kind);
            const EntryReading entry = ReadEntry(Control(page, field.controlId).text, lowest, highest);
            LONG copied = 0;
            std::array<BYTE, 32> buffer{};
            const bool readFails = m_node.Read(field.nv, buffer.data(), 32, copied) != 0;
            if (entry.verdict != EntryVerdict::Accepted || (m_page.readsBeforeEachWrite && readFails))
                expected.emplace_back();
            else if (m_states[i].typed || !m_states[i].lastRead)
                expected.emplace_back(Encoding(field.kind, entry.value));
            else
                expected.emplace_back(*m_states[i].lastRead);
        }
        return expected;
    }

    static Writes WritesSince(const SheetLog& log, std::size_t mark)
    {
        Writes writes;
        for (const SheetEvent& write : log.Since(mark, SheetEventKind::Write))
            writes.emplace_back(write.number, write.bytes);
        return writes;
    }

    void Check(const std::vector<std::optional<std::vector<BYTE>>>& expected, const Writes& writes) const
    {
        std::map<LONG, int> count;
        for (const auto& [nv, bytes] : writes) {
            if (++count[nv] > 1)
                std::abort();
            if (nv == ZoneFlagsNv)
                continue;
            const std::size_t i = IndexOf(nv);
            if (i == m_page.fields.size() || !expected[i] || *expected[i] != bytes)
                std::abort();
        }
        for (std::size_t i = 0; i < m_page.fields.size(); ++i)
            if (expected[i] && count[m_page.fields[i].nv] != 1)
                std::abort();
    }

    std::size_t IndexOf(LONG nv) const
    {
        std::size_t i = 0;
        while (i < m_page.fields.size() && m_page.fields[i].nv != nv)
            ++i;
        return i;
    }

    static Window& Control(Window& page, int id)
    {
        Window* control = page.FindChild(id);
        if (control == nullptr)
            std::abort();
        return *control;
    }

    const EditingPage& m_page;
    FuzzedDataProvider& m_input;
    SimulatedNode& m_room;
    TestNode& m_node;
    std::vector<FieldState> m_states;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const EditingPage& page = Pages[input.ConsumeIntegralInRange<std::size_t>(0, Pages.size() - 1)];
    SimulatedNode room;
    TestNode node(room);
    PageWriteCase run(page, input, room, node);
    run.PrepareNode();
    SheetLog log;
    node.RecordInto(&log);
    SheetDriver driver(node);
    driver.Run({[&](Window& sheet) { run.Play(sheet, log); }});
    return 0;
}
