#include "bench/SheetDriver.h"

#include "control/CZR3_6aCtrl.h"
#include "platform/ui/UserInput.h"

#include <algorithm>

SheetDriver::SheetDriver(Node& node) : m_site(node)
{
    SetWindowSystem(&m_system);
    m_system.SetEventSource(this);
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    IUnknown* object = CZR3_6aCtrl::CreateObject();
    m_control = static_cast<IOleObject*>(static_cast<CZR3_6aCtrl*>(static_cast<IOleObject*>(object)));
    m_control->SetClientSite(&m_site);
}

SheetDriver::~SheetDriver()
{
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        m_control->Close();
        m_control->Release();
    }
    SetWindowSystem(nullptr);
}

void SheetDriver::Run(const std::vector<Step>& steps)
{
    m_steps = &steps;
    m_next = 0;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_control->DoVerb(OLEIVERB_PROPERTIES);
    m_steps = nullptr;
}

bool SheetDriver::NextEvent(HeadlessWindowSystem& system, Window& modal)
{
    if (m_steps == nullptr || m_next >= m_steps->size())
        return false;
    (*m_steps)[m_next++](system, modal);
    return true;
}

SheetDriver::Step SheetDriver::SelectTab(const std::string& caption)
{
    return [caption](HeadlessWindowSystem&, Window& sheet) {
        const auto& tabs = sheet.tabCaptions;
        const auto it = std::find(tabs.begin(), tabs.end(), caption);
        if (it != tabs.end())
            UserSelectsTab(sheet, static_cast<int>(it - tabs.begin()));
    };
}

SheetDriver::Step SheetDriver::PressExit()
{
    return [](HeadlessWindowSystem&, Window& sheet) {
        if (Window* exit = sheet.FindChild(IDOK))
            UserClicks(*exit);
    };
}
