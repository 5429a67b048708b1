#include "FaultSoak.h"

#include "platform/ui/UserInput.h"

#include <algorithm>

namespace {
constexpr double ReadFailure = 0.3;
constexpr double WriteFailure = 0.3;
constexpr std::int64_t TickMs = 2000;
constexpr LONG LinkFailure = 7;

// Entries every field takes, and entries none takes.
const std::vector<std::string> Accepted{"0", "1", "2.5", " 3 ", "1e1"};
const std::vector<std::string> Refused{"", "abc", "1,5", "12abc", "inf", "nan", "70000", "1e9", "--1"};

Window* VisiblePage(Window& sheet) { return SheetDriver::VisiblePage(sheet); }

Window* ButtonWithText(Window& page, const std::string& text) { return SheetDriver::ButtonWithText(page, text); }

std::vector<Window*> EditableFields(Window& page) { return SheetDriver::EditableFields(page); }

std::map<int, std::string> Texts(const Window& page)
{
    std::map<int, std::string> texts;
    for (const auto& child : page.children)
        if (child->kind == WindowKind::Edit)
            texts[child->id] = child->text;
    return texts;
}

std::set<LONG> AsSet(const std::vector<LONG>& nvs) { return {nvs.begin(), nvs.end()}; }
} // namespace

FaultSoak::FaultSoak(unsigned seed) : m_random(seed)
{
    m_node.SetHook([this](const NodeCall& call) { return LinkFault(call); });
    m_node.RecordInto(&m_log);
    m_driver.RecordInto(m_log);
}

// A link that drops each call with its probability, drawn from the seeded generator.
std::optional<NodeAnswer> FaultSoak::LinkFault(const NodeCall& call)
{
    const double probability = call.kind == NodeCallKind::Write ? m_writeFailure : m_readFailure;
    if (std::bernoulli_distribution(probability)(m_random))
        return NodeAnswer{.rc = LinkFailure};
    return std::nullopt;
}

std::vector<LONG> FaultSoak::WritesSince(std::size_t mark) const
{
    std::vector<LONG> writes;
    for (const SheetEvent& write : m_log.Since(mark, SheetEventKind::Write))
        writes.push_back(write.number);
    return writes;
}

std::vector<FaultSoak::Text> FaultSoak::TextsSince(std::size_t mark) const
{
    std::vector<Text> texts;
    const SheetEvent* lastRead = nullptr;
    for (std::size_t i = mark; i < m_log.Events().size(); ++i) {
        const SheetEvent& event = m_log.Events()[i];
        if (event.kind == SheetEventKind::Read)
            lastRead = &event;
        else if (event.kind == SheetEventKind::Text)
            texts.push_back(Text{event.number, lastRead});
    }
    return texts;
}

int FaultSoak::Obtained(SiteInterface iface) const
{
    const std::vector<SheetEvent> queries = m_log.Since(0, SheetEventKind::Query);
    return static_cast<int>(std::count_if(queries.begin(), queries.end(), [&](const SheetEvent& query) {
        return query.number == static_cast<LONG>(iface) && query.rc == 0;
    }));
}

int FaultSoak::Released(SiteInterface iface) const
{
    const std::vector<SheetEvent> releases = m_log.Since(0, SheetEventKind::Release);
    return static_cast<int>(std::count_if(releases.begin(), releases.end(), [&](const SheetEvent& release) {
        return release.number == static_cast<LONG>(iface);
    }));
}

std::vector<std::string> FaultSoak::Run(int ticks)
{
    Learn();
    m_readFailure = ReadFailure;
    m_writeFailure = WriteFailure;
    while (m_ticks < ticks && m_problems.size() < 20)
        Session(std::min(ticks - m_ticks, std::uniform_int_distribution<int>(50, 400)(m_random)));
    return m_problems;
}

void FaultSoak::Learn()
{
    const std::vector<SheetDriver::Step> steps{
        [&](Window& sheet) {
            for (int tab = 0; tab < static_cast<int>(sheet.tabCaptions.size()); ++tab)
                LearnPage(sheet, tab);
        },
        SheetDriver::PressingExit(),
    };
    m_driver.Run(steps);
    CheckSessionEnd();
}

void FaultSoak::LearnPage(Window& sheet, int tab)
{
    UserSelectsTab(sheet, tab);
    Window* page = VisiblePage(sheet);
    if (page == nullptr)
        return;
    PageMap& map = m_pages[tab];
    const std::size_t mark = m_log.Mark();
    m_driver.System().AdvanceClock(TickMs);
    for (const Text& text : TextsSince(mark))
        if (text.lastRead)
            map.shownNv[text.field] = text.lastRead->number;
    if (ButtonWithText(*page, "Write") == nullptr)
        return;
    map.writtenAlways = WrittenWith(*page, 0);
    for (Window* field : EditableFields(*page))
        for (LONG nv : WrittenWith(*page, field->id))
            if (!map.writtenAlways.contains(nv))
                map.writtenNvs[field->id].insert(nv);
}

// Presses Write with "1" in the one field and a refused entry in every other.
std::set<LONG> FaultSoak::WrittenWith(Window& page, int acceptedField)
{
    for (Window* field : EditableFields(page))
        UserSetsText(*field, field->id == acceptedField ? "1" : "x");
    const std::size_t mark = m_log.Mark();
    UserClicks(*ButtonWithText(page, "Write"));
    return AsSet(WritesSince(mark));
}

void FaultSoak::Session(int ticksWanted)
{
    ++m_sessions;
    const int offer = std::uniform_int_distribution<int>(0, 9)(m_random);
    m_driver.Site().SetOffer(offer < 7 ? InterfaceOffer::Both : static_cast<InterfaceOffer>(offer - 6));
    int ticksLeft = ticksWanted;
    const std::vector<SheetDriver::Step> steps{
        [&](Window& sheet) {
            while (ticksLeft > 0 && m_problems.size() < 20)
                Act(sheet, ticksLeft);
        },
        SheetDriver::PressingExit(),
    };
    m_driver.Run(steps);
    CheckSessionEnd();
}

void FaultSoak::Act(Window& sheet, int& ticksLeft)
{
    const int choice = std::uniform_int_distribution<int>(0, 99)(m_random);
    if (choice < 8) {
        const int last = static_cast<int>(sheet.tabCaptions.size()) - 1;
        UserSelectsTab(sheet, std::uniform_int_distribution<int>(0, last)(m_random));
    } else if (choice < 12) {
        PressWrite(sheet);
    } else if (choice < 15) {
        Window* page = VisiblePage(sheet);
        if (Window* read = page ? ButtonWithText(*page, "Read") : nullptr)
            UserClicks(*read);
    } else {
        Tick(sheet);
        --ticksLeft;
    }
}

void FaultSoak::Tick(Window& sheet)
{
    Window* page = VisiblePage(sheet);
    if (page == nullptr) {
        Problem("no page is shown");
        return;
    }
    const std::map<int, std::string> before = Texts(*page);
    const PageMap& map = m_pages[sheet.activeTab];
    const std::size_t mark = m_log.Mark();
    m_room.Advance(static_cast<int>(TickMs), m_random);
    m_driver.System().AdvanceClock(TickMs);
    ++m_ticks;

    for (const SheetEvent& read : m_log.Since(mark, SheetEventKind::Read))
        m_failedTickReads += read.rc != 0 ? 1 : 0;
    const std::vector<Text> texts = TextsSince(mark);
    m_textsChecked += static_cast<int>(texts.size());
    std::set<int> setAfterGoodRead;
    for (const Text& text : texts) {
        const auto shown = map.shownNv.find(text.field);
        const bool goodRead = text.lastRead && text.lastRead->rc == 0 &&
            (shown == map.shownNv.end() || shown->second == text.lastRead->number);
        if (goodRead)
            setAfterGoodRead.insert(text.field);
        else
            Problem("tick " + std::to_string(m_ticks) + ", page \"" + page->text + "\": field " +
                    std::to_string(text.field) + " was set without a successful read of its NV");
    }
    for (const auto& [field, text] : Texts(*page))
        if (before.at(field) != text && !setAfterGoodRead.contains(field))
            Problem("tick " + std::to_string(m_ticks) + ", page \"" + page->text + "\": field " +
                    std::to_string(field) + " changed from \"" + before.at(field) + "\" to \"" + text +
                    "\" without a successful read");
}

void FaultSoak::PressWrite(Window& sheet)
{
    Window* page = VisiblePage(sheet);
    Window* write = page ? ButtonWithText(*page, "Write") : nullptr;
    if (write == nullptr)
        return;
    const PageMap& map = m_pages[sheet.activeTab];
    std::set<LONG> allowed = map.writtenAlways;
    for (Window* field : EditableFields(*page)) {
        const bool accept = std::bernoulli_distribution(0.5)(m_random);
        const auto& entries = accept ? Accepted : Refused;
        UserSetsText(*field, entries[std::uniform_int_distribution<std::size_t>(0, entries.size() - 1)(m_random)]);
        if (accept && map.writtenNvs.contains(field->id))
            allowed.insert(map.writtenNvs.at(field->id).begin(), map.writtenNvs.at(field->id).end());
    }
    const std::size_t mark = m_log.Mark();
    UserClicks(*write);
    ++m_writePresses;
    for (LONG nv : WritesSince(mark))
        if (!allowed.contains(nv))
            Problem("Write on page \"" + page->text + "\" sent NV " + std::to_string(nv) +
                    " though every entry that writes it was refused");
}

void FaultSoak::CheckSessionEnd()
{
    const ClientSite& site = m_driver.Site();
    for (SiteInterface iface : {SiteInterface::Read, SiteInterface::Write}) {
        const std::string name = SiteInterfaceName(iface);
        if (site.References(iface) != 0)
            Problem("session " + std::to_string(m_sessions) + ": the " + name + " interface is still referenced");
        if (Obtained(iface) != Released(iface))
            Problem("session " + std::to_string(m_sessions) + ": the " + name + " interface was obtained " +
                    std::to_string(Obtained(iface)) + " times and released " + std::to_string(Released(iface)) +
                    " times");
    }
    if (site.OverReleases() != 0)
        Problem("session " + std::to_string(m_sessions) + ": a release without a reference");
    if (m_driver.System().ActiveTimerCount() != 0)
        Problem("session " + std::to_string(m_sessions) + ": a timer outlived the sheet");
    if (!m_driver.System().ModalStack().empty())
        Problem("session " + std::to_string(m_sessions) + ": the sheet did not close");
}

void FaultSoak::Problem(const std::string& what) { m_problems.push_back(what); }
