#pragma once
#include "platform/ui/COleControl.h"

// The control: draws its bitmap, shows its About box, and opens the configuration sheet on
// the properties verb.
class CZR3_6aCtrl : public COleControl {
public:
    CZR3_6aCtrl();
    ~CZR3_6aCtrl() override;

    static IUnknown* CreateObject();

    void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid) override;
    void DoPropExchange(CPropExchange* pPX) override;
    void OnResetState() override;
    HRESULT GetClassID(CLSID* pClsid) override;
    BOOL OnProperties(LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect) override;
    DWORD GetMiscStatusBits() const override;

    void AboutBox();

    static constexpr DWORD MiscStatus = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT |
        OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;

    DECLARE_MESSAGE_MAP()
    DECLARE_DISPATCH_MAP()
    DECLARE_EVENT_MAP()
};

// The control whose properties verb is running.
extern CZR3_6aCtrl* g_pCurrentCtrl;

extern const char* const ZR3_6aProgID;
