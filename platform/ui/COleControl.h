#pragma once
// An embeddable control: a window object that is also a COM object. The host creates it
// through its class factory, gives it a client site, lets it draw, and invokes its verbs and
// dispatch methods. Every entry point runs in the control's module state.
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CRect.h"
#include "platform/module/ModuleState.h"
#include "platform/ui/CWnd.h"

// Drawing a control into a host's device context.
struct IControlView : IUnknown {
    virtual HRESULT Draw(CDC* dc, const RECT& bounds) = 0;

protected:
    ~IControlView() = default;
};
extern const IID IID_IControlView;

constexpr DISPID DISPID_ABOUTBOX = -552;
// String id of the standard properties verb's name.
constexpr int AFX_IDS_VERB_PROPERTIES = 0xF1C1;
constexpr UINT WM_OLEVERB = 0x8001; // message-map slot for verbs

constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
constexpr DWORD OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;

using LPMSG = const AFX_MSG*;
using HWND = Window*;
using LPOLECLIENTSITE = IOleClientSite*;

// Persistent-property exchange; the version is all it carries.
class CPropExchange {
public:
    DWORD GetVersion() const { return m_version; }
    void SetVersion(DWORD version) { m_version = version; }

private:
    DWORD m_version = 0;
};

struct AFX_DISPMAP_ENTRY {
    const char* name;
    DISPID dispid;
    void (*method)(CCmdTarget& target);
};

class COleControl : public CWnd, public IOleObject, public IDispatch, public IControlView {
public:
    COleControl();
    ~COleControl() override;

    // IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // IOleObject
    HRESULT SetClientSite(IOleClientSite* site) override;
    HRESULT GetClientSite(IOleClientSite** site) override;
    HRESULT DoVerb(LONG verb) override;
    HRESULT GetMiscStatus(DWORD* status) override;
    HRESULT Close() override;
    // IDispatch
    HRESULT GetIDsOfNames(const char* name, DISPID* dispid) override;
    HRESULT Invoke(DISPID dispid) override;
    // IControlView
    HRESULT Draw(CDC* dc, const RECT& bounds) override;

    // The site the host gave; the control holds a reference on it.
    LPOLECLIENTSITE GetClientSite() const { return m_pClientSite.Get(); }

    virtual void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid);
    virtual void DoPropExchange(CPropExchange* pPX);
    virtual void OnResetState();
    virtual HRESULT GetClassID(CLSID* pClsid);
    virtual BOOL OnProperties(LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect);
    virtual DWORD GetMiscStatusBits() const { return 0; }
    virtual const AFX_DISPMAP_ENTRY* GetDispatchMap() const { return nullptr; }

protected:
    void InitializeIIDs(const IID* dispatchIid, const IID* eventIid);
    BOOL ExchangeVersion(CPropExchange* pPX, DWORD version, BOOL convert);

private:
    AFX_MODULE_STATE* m_pModuleState;
    ULONG m_refCount = 1;
    ComPtr<IOleClientSite> m_pClientSite;
    IID m_dispatchIid = GUID_NULL;
    IID m_eventIid = GUID_NULL;
};

#define ON_OLEVERB(verbNameId, memberFn)                                                                               \
    {WM_OLEVERB, 0, verbNameId,                                                                                        \
     [](CCmdTarget& t, const AFX_MSG&) { (static_cast<ThisClass&>(t).*memberFn)(nullptr, nullptr, nullptr); }},

#define DECLARE_DISPATCH_MAP()                                                                                         \
public:                                                                                                                \
    const AFX_DISPMAP_ENTRY* GetDispatchMap() const override;

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                                                        \
    const AFX_DISPMAP_ENTRY* theClass::GetDispatchMap() const                                                          \
    {                                                                                                                  \
        using ThisClass = theClass;                                                                                    \
        static const AFX_DISPMAP_ENTRY entries[] = {
// Methods without arguments or result are all the dispatch interface offers.
#define DISP_FUNCTION_ID(theClass, name, dispid, memberFn, vtRetVal, vtsParams)                                        \
    {name, dispid, [](CCmdTarget& t) { static_cast<ThisClass&>(t).memberFn(); }},

#define END_DISPATCH_MAP()                                                                                             \
    {                                                                                                                  \
        nullptr, 0, nullptr                                                                                            \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    return entries;                                                                                                    \
    }

// The control fires no events: the event map only names the interface.
#define DECLARE_EVENT_MAP()
#define BEGIN_EVENT_MAP(theClass, baseClass)
#define END_EVENT_MAP()
