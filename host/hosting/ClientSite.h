#pragma once
// The host's client site: one COM object that hands out IOleClientSite and, as its offer
// allows, the node read and node write interfaces, which go to a Node. Every query, release
// and node call is told to the observer. The host owns the object; the reference count is
// kept for balance checks and never deletes it.
#include "host/hosting/ClientSiteObserver.h"
#include "host/hosting/InterfaceOffer.h"
#include "host/node/Node.h"
#include "interfaces/NodeInterfaces.h"

#include <array>

class ClientSite final : public IOleClientSite {
public:
    explicit ClientSite(Node& node, ClientSiteObserver* observer = nullptr);
    ClientSite(const ClientSite&) = delete;
    ClientSite& operator=(const ClientSite&) = delete;
    ~ClientSite() = default;

    void SetOffer(InterfaceOffer offer);
    InterfaceOffer Offer() const;
    void SetObserver(ClientSiteObserver* observer);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SaveObject() override;
    HRESULT ShowObject() override;

    // Queries made for the interface, answered or refused.
    int QueryCount(SiteInterface iface) const;
    // References taken through the interface and not yet released.
    int References(SiteInterface iface) const;
    // All references outstanding on the object.
    int References() const;
    // Releases made through an interface that held no reference.
    int OverReleases() const;

private:
    class NodeReadPart final : public INodeRead {
    public:
        explicit NodeReadPart(ClientSite& site);
        HRESULT QueryInterface(REFIID iid, void** object) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT Reserved3() override;
        HRESULT Reserved4() override;
        HRESULT Reserved5() override;
        HRESULT Reserved6() override;
        LONG ReadNV(LONG nvIndex, BYTE* buffer, LONG bufferLength) override;
        LONG Reserved8() override;
        LONG ReadNodeName(BYTE* buffer, LONG bufferLength) override;

    private:
        ClientSite& m_site;
    };

    class NodeWritePart final : public INodeWrite {
    public:
        explicit NodeWritePart(ClientSite& site);
        HRESULT QueryInterface(REFIID iid, void** object) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT Reserved3() override;
        HRESULT Reserved4() override;
        HRESULT Reserved5() override;
        HRESULT Reserved6() override;
        LONG Reserved7() override;
        LONG WriteNV(LONG nvIndex, const BYTE* buffer, LONG count) override;

    private:
        ClientSite& m_site;
    };

    bool Offers(SiteInterface iface) const;
    void* PointerFor(SiteInterface iface);
    ULONG AddRefVia(SiteInterface iface);
    ULONG ReleaseVia(SiteInterface iface);
    LONG ReadNV(LONG nv, BYTE* buffer, LONG length);
    LONG ReadNodeName(BYTE* buffer, LONG length);
    LONG WriteNV(LONG nv, const BYTE* buffer, LONG count);

    Node& m_node;
    ClientSiteObserver* m_observer;
    InterfaceOffer m_offer = InterfaceOffer::Both;
    NodeReadPart m_nodeRead;
    NodeWritePart m_nodeWrite;
    std::array<int, kSiteInterfaceCount> m_queries{};
    std::array<int, kSiteInterfaceCount> m_references{};
    int m_totalReferences = 0;
    int m_overReleases = 0;
};
