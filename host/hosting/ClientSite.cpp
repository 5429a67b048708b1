/*
 * Acts as the container side of a control: it hands out COM interfaces, counts references, and
 * passes reads and writes on to a Node. The read and write interfaces are separate member objects
 * that forward to the site, so node calls meet in one place where the observer hears of them.
 * Counts are kept per interface as well as in total, which shows through which interface a control
 * released too often. Reference counts do not govern lifetime: releasing the last one deletes
 * nothing, and the site's owner decides when it ends.
 */
#include "host/hosting/ClientSite.h"

#include <algorithm>

namespace {

// The enumerator's value is the index into the query and reference counters.
std::size_t Slot(SiteInterface iface) { return static_cast<std::size_t>(iface); }

SiteInterface InterfaceFor(REFIID iid)
{
    if (iid == IID_IUnknown)
        return SiteInterface::Unknown;
    if (iid == IID_IOleClientSite)
        return SiteInterface::Site;
    if (iid == IID_INodeRead)
        return SiteInterface::Read;
    if (iid == IID_INodeWrite)
        return SiteInterface::Write;
    // An unrecognized interface is still counted and reported to the observer, as Other.
    return SiteInterface::Other;
}

// IUnknown and IOleClientSite are the same pointer, so they share one reference slot.
SiteInterface ReferenceSlot(SiteInterface iface)
{
    return iface == SiteInterface::Unknown ? SiteInterface::Site : iface;
}

} // namespace

ClientSite::ClientSite(Node& node, ClientSiteObserver* observer)
    : m_node(node), m_observer(observer), m_nodeRead(*this), m_nodeWrite(*this)
{
}

void ClientSite::SetOffer(InterfaceOffer offer) { m_offer = offer; }

InterfaceOffer ClientSite::Offer() const { return m_offer; }

void ClientSite::SetObserver(ClientSiteObserver* observer) { m_observer = observer; }

HRESULT ClientSite::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    SiteInterface iface = InterfaceFor(iid);
    // Counts the request whether or not the interface is offered.
    ++m_queries[Slot(iface)];
    *object = PointerFor(iface);
    if (*object != nullptr)
        AddRefVia(ReferenceSlot(iface));
    // The observer hears the interface that was asked for, so a query for IUnknown is reported as
    // Unknown though its reference is counted under Site.
    if (m_observer != nullptr)
        m_observer->OnQuery(iface, *object != nullptr);
    return *object != nullptr ? S_OK : E_NOINTERFACE;
}

ULONG ClientSite::AddRef() { return AddRefVia(SiteInterface::Site); }

ULONG ClientSite::Release() { return ReleaseVia(SiteInterface::Site); }

HRESULT ClientSite::SaveObject() { return S_OK; }

HRESULT ClientSite::ShowObject() { return S_OK; }

int ClientSite::QueryCount(SiteInterface iface) const { return m_queries[Slot(iface)]; }

int ClientSite::References(SiteInterface iface) const { return m_references[Slot(ReferenceSlot(iface))]; }

int ClientSite::References() const { return m_totalReferences; }

int ClientSite::OverReleases() const { return m_overReleases; }

// Matters only for the read and write interfaces; PointerFor gives out IUnknown and IOleClientSite
// whatever the offer is.
bool ClientSite::Offers(SiteInterface iface) const
{
    switch (m_offer) {
    case InterfaceOffer::Both: return true;
    case InterfaceOffer::Read: return iface == SiteInterface::Read;
    case InterfaceOffer::Write: return iface == SiteInterface::Write;
    case InterfaceOffer::None: break;
    }
    return false;
}

void* ClientSite::PointerFor(SiteInterface iface)
{
    switch (iface) {
    // Goes through IOleClientSite so that both queries give the same address, as COM identity
    // expects.
    case SiteInterface::Unknown: return static_cast<IUnknown*>(static_cast<IOleClientSite*>(this));
    case SiteInterface::Site: return static_cast<IOleClientSite*>(this);
    case SiteInterface::Read: return Offers(iface) ? static_cast<INodeRead*>(&m_nodeRead) : nullptr;
    case SiteInterface::Write: return Offers(iface) ? static_cast<INodeWrite*>(&m_nodeWrite) : nullptr;
    case SiteInterface::Other: break;
    }
    return nullptr;
}

ULONG ClientSite::AddRefVia(SiteInterface iface)
{
    ++m_references[Slot(iface)];
    return static_cast<ULONG>(++m_totalReferences);
}

// A release with no reference left in its own slot is counted as an over-release and changes no
// other count. With Site at 2 and Read at 0, a release through Read raises the over-releases by 1
// and still returns 2.
ULONG ClientSite::ReleaseVia(SiteInterface iface)
{
    int& references = m_references[Slot(iface)];
    if (references == 0) {
        ++m_overReleases;
    } else {
        --references;
        --m_totalReferences;
    }
    if (m_observer != nullptr)
        m_observer->OnRelease(iface);
    return static_cast<ULONG>(m_totalReferences);
}

LONG ClientSite::ReadNV(LONG nv, BYTE* buffer, LONG length)
{
    LONG copied = 0;
    LONG rc = m_node.Read(nv, buffer, length, copied);
    if (m_observer != nullptr) {
        std::vector<BYTE> data;
        // Bounds the observer's copy by the caller's buffer: 40 bytes reported for a length of 31
        // copy 31. The inner max keeps the upper bound from falling below zero when length is
        // negative, which clamp does not allow. After a failed read the data stays empty.
        if (rc == 0)
            data.assign(buffer, buffer + std::clamp<LONG>(copied, 0, std::max<LONG>(length, 0)));
        m_observer->OnReadNV(nv, length, rc, data);
    }
    return rc;
}

LONG ClientSite::ReadNodeName(BYTE* buffer, LONG length)
{
    LONG copied = 0;
    LONG rc = m_node.ReadName(buffer, length, copied);
    if (m_observer != nullptr) {
        std::vector<BYTE> data;
        if (rc == 0) {
            BYTE* end = buffer + std::clamp<LONG>(copied, 0, std::max<LONG>(length, 0));
            // The name ends at its first zero byte: "AB", 0, "C" is reported as "AB". Without a
            // zero, the whole bounded range is taken.
            data.assign(buffer, std::find(buffer, end, BYTE{0}));
        }
        m_observer->OnReadName(length, rc, data);
    }
    return rc;
}

LONG ClientSite::WriteNV(LONG nv, const BYTE* buffer, LONG count)
{
    // Copied before the write, so the observer gets the bytes as the control passed them. A null
    // buffer or a count of zero or less gives empty data, while the node still receives the
    // original arguments.
    std::vector<BYTE> data;
    if (buffer != nullptr && count > 0)
        data.assign(buffer, buffer + count);
    LONG rc = m_node.Write(nv, buffer, count);
    if (m_observer != nullptr)
        m_observer->OnWriteNV(nv, data, rc);
    return rc;
}

// Answers without reaching the node or the observer.
LONG ClientSite::NodeReadPart::Reserved8() { return E_NOTIMPL; }

LONG ClientSite::NodeReadPart::ReadNV(LONG nvIndex, BYTE* buffer, LONG bufferLength)
{
    return m_site.ReadNV(nvIndex, buffer, bufferLength);
}

LONG ClientSite::NodeReadPart::ReadNodeName(BYTE* buffer, LONG bufferLength)
{
    return m_site.ReadNodeName(buffer, bufferLength);
}

LONG ClientSite::NodeWritePart::Reserved7() { return E_NOTIMPL; }

LONG ClientSite::NodeWritePart::WriteNV(LONG nvIndex, const BYTE* buffer, LONG count)
{
    // Forwarding to the site, not straight to the node, is what brings the write to the observer.
    return m_site.WriteNV(nvIndex, buffer, count);
}
