#pragma once
// Listens at the client site and the window system: the interfaces obtained and released,
// the NV reads and writes, and each text the plug-in sets with the read that came before it.
#include "host/ClientSiteObserver.h"
#include "platform/ui/HeadlessWindowSystem.h"

#include <array>
#include <optional>
#include <vector>

class SiteRecorder final : public ClientSiteObserver, public HeadlessObserver {
public:
    struct Read {
        LONG nv;
        LONG rc;
    };
    struct Text {
        int field;
        std::optional<Read> lastRead; // the read made just before the text was set
    };

    void OnQuery(SiteInterface iface, bool ok) override;
    void OnRelease(SiteInterface iface) override;
    void OnReadNV(LONG nv, LONG length, LONG rc, const std::vector<BYTE>& data) override;
    void OnWriteNV(LONG nv, const std::vector<BYTE>& data, LONG rc) override;
    void OnText(Window& window) override;

    // Forgets the reads, writes and texts; the interface counts stay.
    void ClearEvents();

    const std::vector<Read>& Reads() const { return m_reads; }
    const std::vector<LONG>& Writes() const { return m_writes; }
    const std::vector<Text>& Texts() const { return m_texts; }
    int Obtained(SiteInterface iface) const { return m_obtained[static_cast<int>(iface)]; }
    int Released(SiteInterface iface) const { return m_released[static_cast<int>(iface)]; }

private:
    std::vector<Read> m_reads;
    std::vector<LONG> m_writes;
    std::vector<Text> m_texts;
    std::array<int, kSiteInterfaceCount> m_obtained{};
    std::array<int, kSiteInterfaceCount> m_released{};
};
