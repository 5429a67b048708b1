/*
 * Answers for itself as client site, while references to an offered node interface are counted on
 * the node, not the site.
 */
#include "tests/pages/FakeClientSite.h"

HRESULT FakeClientSite::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
        *object = static_cast<IOleClientSite*>(this);
        AddRef();
        return S_OK;
    }
    if ((iid == IID_INodeRead && m_offerRead) || (iid == IID_INodeWrite && m_offerWrite))
        return m_node.QueryInterface(iid, object);
    return E_NOINTERFACE;
}
