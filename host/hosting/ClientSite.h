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
    // What the two node interfaces share: IUnknown goes to the site, counted against the
    // interface, and the reserved slots 3 to 6 are not implemented.
    template <class Interface, SiteInterface kVia>
    class SitePart : public Interface {
    public:
        explicit SitePart(ClientSite& site) : m_site(site) {}
        HRESULT QueryInterface(REFIID iid, void** object) override { return m_site.QueryInterface(iid, object); }
        ULONG AddRef() override { return m_site.AddRefVia(kVia); }
        ULONG Release() override { return m_site.ReleaseVia(kVia); }
        HRESULT Reserved3() override { return E_NOTIMPL; }
        HRESULT Reserved4() override { return E_NOTIMPL; }
        HRESULT Reserved5() override { return E_NOTIMPL; }
        HRESULT Reserved6() override { return E_NOTIMPL; }

    protected:
        ClientSite& m_site;
    };

    class NodeReadPart final : public SitePart<INodeRead, SiteInterface::Read> {
    public:
        using SitePart::SitePart;
        LONG ReadNV(LONG nvIndex, BYTE* buffer, LONG bufferLength) override;
        LONG Reserved8() override;
        LONG ReadNodeName(BYTE* buffer, LONG bufferLength) override;
    };

    class NodeWritePart final : public SitePart<INodeWrite, SiteInterface::Write> {
    public:
        using SitePart::SitePart;
        LONG Reserved7() override;
        LONG WriteNV(LONG nvIndex, const BYTE* buffer, LONG count) override;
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
