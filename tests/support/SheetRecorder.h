#pragma once
// Listens at the client site and at the headless window system and writes into a log what
// they see: the interfaces handed out and released, the texts set, message boxes and pauses.
// The node calls are the node's to record (TestNode::RecordInto).
#include "host/hosting/ClientSiteObserver.h"
#include "platform/ui/HeadlessWindowSystem.h"
#include "tests/support/SheetLog.h"

class SheetRecorder final : public ClientSiteObserver, public HeadlessObserver {
public:
    explicit SheetRecorder(SheetLog& log) : m_log(log) {}

    void OnQuery(SiteInterface iface, bool ok) override;
    void OnRelease(SiteInterface iface) override;
    void OnText(Window& window) override;
    void OnMessageBox(const std::string& caption, const std::string& text, UINT type) override;
    void OnSleep(DWORD ms) override;

private:
    SheetLog& m_log;
};
