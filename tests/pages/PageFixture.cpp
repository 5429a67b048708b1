#include "tests/pages/PageFixture.h"

#include "control/CZR3_6aCtrl.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>

namespace {
bool IsTraffic(const std::string& event) { return event.starts_with("read ") || event.starts_with("write "); }
} // namespace

PageFixture::PageFixture() : m_missing(std::make_unique<Window>(WindowKind::Edit, 0, "", DialogUnitRect{}, 0, 0))
{
    SetWindowSystem(&system);
    system.SetObserver(this);
}

PageFixture::~PageFixture()
{
    system.SetObserver(nullptr);
    system.SetEventSource(nullptr);
    SetWindowSystem(nullptr);
}

void PageFixture::OpenSheet(const std::function<void()>& steps)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_steps = steps;
    system.SetEventSource(this);
    auto* control = new CZR3_6aCtrl;
    control->SetClientSite(&site);
    control->DoVerb(OLEIVERB_PROPERTIES);
    control->SetClientSite(nullptr);
    control->Release();
    system.SetEventSource(nullptr);
    m_sheet = nullptr;
}

bool PageFixture::NextEvent(HeadlessWindowSystem&, Window& modal)
{
    m_sheet = &modal;
    if (m_steps) {
        auto steps = std::move(m_steps);
        m_steps = nullptr;
        steps();
    }
    Window* exit = modal.FindChild(IDOK);
    if (exit == nullptr) {
        ADD_FAILURE() << "the sheet has no Exit button";
        return false;
    }
    UserClicks(*exit);
    return true;
}

void PageFixture::SelectTab(SheetTab tab) { UserSelectsTab(*m_sheet, tab); }

void PageFixture::Type(int controlId, const std::string& text) { UserSetsText(Control(controlId), text); }

void PageFixture::Click(int controlId) { UserClicks(Control(controlId)); }

std::string PageFixture::Text(int controlId) { return Control(controlId).text; }

Window& PageFixture::VisiblePage() const
{
    for (auto& child : m_sheet->children)
        if (child->kind == WindowKind::PropertyPage && child->visible)
            return *child;
    ADD_FAILURE() << "no page is shown";
    return *m_missing;
}

Window& PageFixture::Control(int controlId) const
{
    Window* control = VisiblePage().FindChild(controlId);
    if (control == nullptr) {
        ADD_FAILURE() << "the shown page has no control " << controlId;
        return *m_missing;
    }
    return *control;
}

EventLog PageFixture::TrafficSince(std::size_t mark) const
{
    EventLog traffic;
    std::copy_if(log.begin() + static_cast<std::ptrdiff_t>(mark), log.end(), std::back_inserter(traffic), IsTraffic);
    return traffic;
}

EventLog PageFixture::AllButReadsSince(std::size_t mark) const
{
    EventLog events;
    std::copy_if(log.begin() + static_cast<std::ptrdiff_t>(mark), log.end(), std::back_inserter(events),
                 [](const std::string& e) { return !e.starts_with("read "); });
    return events;
}

void PageFixture::OnText(Window& window) { log.push_back("text " + std::to_string(window.id) + " " + window.text); }

void PageFixture::OnMessageBox(const std::string& caption, const std::string& text, UINT type)
{
    log.push_back("msgbox " + text);
    messageBoxes.push_back({caption, text, type});
}

void PageFixture::OnSleep(DWORD ms) { log.push_back("sleep " + std::to_string(ms)); }
