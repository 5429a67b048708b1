/*
 * Creates a plug-in's control and ties it to a node: the control reaches its client site, the site
 * the logging node, and that the real node. The site and the logging node are members, so they
 * live until the control has been closed and released.
 */
#include "host/window/NodeControl.h"

NodeControl::NodeControl(Node& node, WriteLog& log, WriteContext context, ClientSiteObserver* observer)
    : m_logged(node, log, std::move(context)), m_site(m_logged, observer)
{
}

Expected<std::unique_ptr<NodeControl>> NodeControl::Create(PluginModule& module, REFCLSID clsid, Node& node,
                                                           WriteLog& log, WriteContext context,
                                                           ClientSiteObserver* observer)
{
    std::unique_ptr<NodeControl> control(new NodeControl(node, log, std::move(context), observer));
    const HRESULT hr = module.CreateObject(clsid, IID_IOleObject, control->m_control.Put());
    // Success alone is not trusted: a null pointer with S_OK also counts as failure.
    if (hr != S_OK || !control->m_control)
        return Unexpected{std::string("the module could not create its control.")};
    control->m_control->SetClientSite(&control->m_site);
    return control;
}

NodeControl::~NodeControl()
{
    // Null when Create failed, as the half-built object is destroyed too. Close comes before the
    // release, while the site still exists.
    if (m_control)
        m_control->Close();
    m_control.Reset();
}
