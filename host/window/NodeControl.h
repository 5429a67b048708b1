#pragma once
// The plug-in's control on a node, as a container holds it: its client site gives the node,
// whose writes go to the write log, and its properties verb opens the sheet.
#include "host/hosting/ClientSite.h"
#include "host/hosting/PluginModule.h"
#include "host/writelog/LoggingNode.h"
#include "platform/base/Expected.h"
#include "platform/com/ComPtr.h"

#include <memory>

class NodeControl {
public:
    // Fails with a message when the module cannot create its control.
    static Expected<std::unique_ptr<NodeControl>> Create(PluginModule& module, REFCLSID clsid, Node& node,
                                                         WriteLog& log, WriteContext context,
                                                         ClientSiteObserver* observer);
    // Closes the control and lets it go.
    ~NodeControl();
    NodeControl(const NodeControl&) = delete;
    NodeControl& operator=(const NodeControl&) = delete;

    IOleObject& Control() { return *m_control; }
    // Invokes the properties verb: the control opens its sheet modally.
    void Configure() { m_control->DoVerb(OLEIVERB_PROPERTIES); }

private:
    NodeControl(Node& node, WriteLog& log, WriteContext context, ClientSiteObserver* observer);

    LoggingNode m_logged;
    ClientSite m_site;
    ComPtr<IOleObject> m_control;
};
