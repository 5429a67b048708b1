/*
 * Connects the node double and the sheet driver to one event log and answers the tests' questions
 * from it. The constructor makes both connections before a test can open the sheet, since the
 * queries see only what was recorded. A test takes a mark, acts inside OpenSheet and asks for the
 * events after the mark; the three filters differ only in the event kinds they let through.
 */
#include "tests/pages/PageFixture.h"

PageFixture::PageFixture()
{
    node.RecordInto(&log);
    driver.RecordInto(log);
    // ADD_FAILURE is non-fatal: a problem fails the test, but does not itself end the steps or
    // skip the exit press.
    driver.SetProblemHandler([](const std::string& problem) { ADD_FAILURE() << problem; });
}

void PageFixture::OpenSheet(const std::function<void()>& steps)
{
    driver.Run({[&](Window&) { steps(); }, [&](Window&) { driver.PressExit(); }});
}

void PageFixture::Offer(bool read, bool write)
{
    driver.Site().SetOffer(read ? (write ? InterfaceOffer::Both : InterfaceOffer::Read)
                                : (write ? InterfaceOffer::Write : InterfaceOffer::None));
}

EventLog PageFixture::TrafficSince(std::size_t mark) const
{
    return log.Lines(mark, {SheetEventKind::Read, SheetEventKind::Write});
}

EventLog PageFixture::AllButReadsSince(std::size_t mark) const
{
    return log.Lines(mark,
                     {SheetEventKind::Write, SheetEventKind::Name, SheetEventKind::Text, SheetEventKind::MessageBox,
                      SheetEventKind::Sleep});
}

EventLog PageFixture::EventsSince(std::size_t mark) const
{
    return log.Lines(mark,
                     {SheetEventKind::Read, SheetEventKind::Write, SheetEventKind::Name, SheetEventKind::Text,
                      SheetEventKind::MessageBox, SheetEventKind::Sleep});
}

std::vector<MessageBoxRecord> PageFixture::MessageBoxes() const
{
    // Goes through the whole log, not the part after a mark, so boxes count from the start of the
    // test.
    std::vector<MessageBoxRecord> boxes;
    for (const SheetEvent& event : log.Events())
        if (event.kind == SheetEventKind::MessageBox)
            boxes.push_back({event.caption, event.text, event.type});
    return boxes;
}

int PageFixture::NodeReferences()
{
    return driver.Site().References(SiteInterface::Read) + driver.Site().References(SiteInterface::Write);
}
