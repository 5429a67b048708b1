#include "FaultSoak.h"

#include "platform/ui/UserInput.h"

#include <algorithm>

namespace {
constexpr double ReadFailure = 0.3;
constexpr double WriteFailure = 0.3;
constexpr std::int64_t TickMs = 2000;

// Entries every field takes, and entries none takes.
const std::vector<std::string> Accepted{"0", "1", "2.5", " 3 ", "1e1"};
const std::vector<std::string> Refused{"", "abc", "1,5", "12abc", "inf", "nan", "70000", "1e9", "--1"};

Window* VisiblePage(Window& sheet)
{
    for (auto& child : sheet.children)
        if (child->kind == WindowKind::PropertyPage && child->visible)
            return child.get();
    return nullptr;
}

Window* ButtonWithText(Window& page, const std::string& text)
{
    for (auto& child : page.children)
        if (child->kind == WindowKind::Button && child->text == text)
            return child.get();
    return nullptr;
}

std::vector<Window*> EditableFields(Window& page)
{
    std::vector<Window*> fields;
    for (auto& child : page.children)
        if (child->kind == WindowKind::Edit && !child->IsReadOnlyEdit())
            fields.push_back(child.get());
    return fields;
}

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

FaultSoak::FaultSoak(unsigned seed) : m_random(seed), m_node(m_random, 0.0, 0.0), m_driver(m_node)
{
    m_driver.Site().SetObserver(&m_recorder);
    m_driver.System().SetObserver(&m_recorder);
}

std::vector<std::string> FaultSoak::Run(int ticks)
{
    Learn();
    m_node.SetFaults(ReadFailure, WriteFailure);
    while (m_ticks < ticks && m_problems.size() < 20)
        Session(std::min(ticks - m_ticks, std::uniform_int_distribution<int>(50, 400)(m_random)));
    return m_problems;
}

void FaultSoak::Learn()
{
    const std::vector<SheetDriver::Step> steps{
        [&](HeadlessWindowSystem&, Window& sheet) {
            for (int tab = 0; tab < static_cast<int>(sheet.tabCaptions.size()); ++tab)
                LearnPage(sheet, tab);
        },
        SheetDriver::PressExit(),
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
    m_recorder.ClearEvents();
    m_driver.System().AdvanceClock(TickMs);
    for (const SiteRecorder::Text& text : m_recorder.Texts())
        if (text.lastRead)
            map.shownNv[text.field] = text.lastRead->nv;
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
    m_recorder.ClearEvents();
    UserClicks(*ButtonWithText(page, "Write"));
    return AsSet(m_recorder.Writes());
}

void FaultSoak::Session(int ticksWanted)
{
    ++m_sessions;
    const int offer = std::uniform_int_distribution<int>(0, 9)(m_random);
    m_driver.Site().SetOffer(offer < 7 ? InterfaceOffer::Both : static_cast<InterfaceOffer>(offer - 6));
    int ticksLeft = ticksWanted;
    const std::vector<SheetDriver::Step> steps{
        [&](HeadlessWindowSystem& system, Window& sheet) {
            while (ticksLeft > 0 && m_problems.size() < 20)
                Act(system, sheet, ticksLeft);
        },
        SheetDriver::PressExit(),
    };
    m_driver.Run(steps);
    CheckSessionEnd();
}

void FaultSoak::Act(HeadlessWindowSystem& system, Window& sheet, int& ticksLeft)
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
        Tick(system, sheet);
        --ticksLeft;
    }
}

void FaultSoak::Tick(HeadlessWindowSystem& system, Window& sheet)
{
    Window* page = VisiblePage(sheet);
    if (page == nullptr) {
        Problem("no page is shown");
        return;
    }
    const std::map<int, std::string> before = Texts(*page);
    const PageMap& map = m_pages[sheet.activeTab];
    m_recorder.ClearEvents();
    m_node.Room().Advance(static_cast<int>(TickMs), m_random);
    system.AdvanceClock(TickMs);
    ++m_ticks;

    for (const SiteRecorder::Read& read : m_recorder.Reads())
        m_failedTickReads += read.rc != 0 ? 1 : 0;
    m_textsChecked += static_cast<int>(m_recorder.Texts().size());
    std::set<int> setAfterGoodRead;
    for (const SiteRecorder::Text& text : m_recorder.Texts()) {
        const auto shown = map.shownNv.find(text.field);
        const bool goodRead = text.lastRead && text.lastRead->rc == 0 &&
            (shown == map.shownNv.end() || shown->second == text.lastRead->nv);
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
    m_recorder.ClearEvents();
    UserClicks(*write);
    ++m_writePresses;
    for (LONG nv : m_recorder.Writes())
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
        if (m_recorder.Obtained(iface) != m_recorder.Released(iface))
            Problem("session " + std::to_string(m_sessions) + ": the " + name + " interface was obtained " +
                    std::to_string(m_recorder.Obtained(iface)) + " times and released " +
                    std::to_string(m_recorder.Released(iface)) + " times");
    }
    if (site.OverReleases() != 0)
        Problem("session " + std::to_string(m_sessions) + ": a release without a reference");
    if (m_driver.System().ActiveTimerCount() != 0)
        Problem("session " + std::to_string(m_sessions) + ": a timer outlived the sheet");
    if (!m_driver.System().ModalStack().empty())
        Problem("session " + std::to_string(m_sessions) + ": the sheet did not close");
}

void FaultSoak::Problem(const std::string& what) { m_problems.push_back(what); }
