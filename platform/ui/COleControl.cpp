#include "platform/ui/COleControl.h"

#include "platform/com/COleObjectFactory.h"

#include <cstring>

const IID IID_IControlView{0x6B1D7E20, 0x2C4F, 0x4A8B, {0x91, 0x3E, 0x55, 0x0A, 0x7C, 0x1E, 0x20, 0x01}};

COleControl::COleControl() : m_pModuleState(AfxGetModuleState()) { AfxOleLockApp(); }

COleControl::~COleControl()
{
    m_pClientSite.Reset();
    AFX_MANAGE_STATE(m_pModuleState);
    AfxOleUnlockApp();
}

HRESULT COleControl::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleObject)
        *object = static_cast<IOleObject*>(this);
    else if (iid == IID_IDispatch || (iid == m_dispatchIid && iid != GUID_NULL))
        *object = static_cast<IDispatch*>(this);
    else if (iid == IID_IControlView)
        *object = static_cast<IControlView*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG COleControl::AddRef() { return ++m_refCount; }

ULONG COleControl::Release()
{
    const ULONG count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

HRESULT COleControl::SetClientSite(IOleClientSite* site)
{
    m_pClientSite = ComPtr<IOleClientSite>::Share(site);
    return S_OK;
}

HRESULT COleControl::GetClientSite(IOleClientSite** site)
{
    if (site == nullptr)
        return E_POINTER;
    *site = ComPtr(m_pClientSite).Detach();
    return S_OK;
}

HRESULT COleControl::DoVerb(LONG verb)
{
    AFX_MANAGE_STATE(m_pModuleState);
    if (verb != OLEIVERB_PROPERTIES)
        return verb == OLEIVERB_PRIMARY || verb == OLEIVERB_SHOW ? S_OK : E_NOTIMPL;
    const AFX_MSG msg{WM_OLEVERB, 0, 0};
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->baseMap ? map->baseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->entries; e->handler; ++e)
            if (e->message == WM_OLEVERB && e->id == AFX_IDS_VERB_PROPERTIES) {
                e->handler(*this, msg);
                return S_OK;
            }
    OnProperties(nullptr, nullptr, nullptr);
    return S_OK;
}

HRESULT COleControl::GetMiscStatus(DWORD* status)
{
    if (status == nullptr)
        return E_POINTER;
    *status = GetMiscStatusBits();
    return S_OK;
}

HRESULT COleControl::Close() { return SetClientSite(nullptr); }

HRESULT COleControl::GetIDsOfNames(const char* name, DISPID* dispid)
{
    if (name == nullptr || dispid == nullptr)
        return E_POINTER;
    for (const AFX_DISPMAP_ENTRY* e = GetDispatchMap(); e && e->name; ++e)
        if (std::strcmp(e->name, name) == 0) {
            *dispid = e->dispid;
            return S_OK;
        }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT COleControl::Invoke(DISPID dispid)
{
    AFX_MANAGE_STATE(m_pModuleState);
    for (const AFX_DISPMAP_ENTRY* e = GetDispatchMap(); e && e->name; ++e)
        if (e->dispid == dispid) {
            e->method(*this);
            return S_OK;
        }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT COleControl::Draw(CDC* dc, const RECT& bounds)
{
    if (dc == nullptr)
        return E_POINTER;
    AFX_MANAGE_STATE(m_pModuleState);
    const CRect rect(bounds);
    OnDraw(dc, rect, rect);
    return S_OK;
}

void COleControl::OnDraw(CDC*, const CRect&, const CRect&) {}

void COleControl::DoPropExchange(CPropExchange*) {}

void COleControl::OnResetState() {}

HRESULT COleControl::GetClassID(CLSID* pClsid)
{
    if (pClsid == nullptr)
        return E_POINTER;
    *pClsid = GUID_NULL;
    return E_NOTIMPL;
}

BOOL COleControl::OnProperties(LPMSG, HWND, LPCRECT) { return FALSE; }

void COleControl::InitializeIIDs(const IID* dispatchIid, const IID* eventIid)
{
    m_dispatchIid = dispatchIid ? *dispatchIid : GUID_NULL;
    m_eventIid = eventIid ? *eventIid : GUID_NULL;
}

BOOL COleControl::ExchangeVersion(CPropExchange* pPX, DWORD version, BOOL)
{
    if (pPX)
        pPX->SetVersion(version);
    return TRUE;
}
