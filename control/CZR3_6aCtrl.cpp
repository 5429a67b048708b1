#include "control/CZR3_6aCtrl.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CWindowDC.h"
#include "platform/ui/CDialog.h"
#include "res/Identifiers.h"
#include "res/Resource.h"
#include "sheet/CSheet.h"

CZR3_6aCtrl* g_pCurrentCtrl = nullptr;
const char* const ZR3_6aProgID = "ZR3_6a.ZR3_6aCtrl.1";

namespace {
static_assert(CZR3_6aCtrl::MiscStatus == 0x20191);

// Only the top-left 30 x 30 pixels of the 31 x 31 bitmap are drawn.
constexpr int BitmapSourceSize = 30;
} // namespace

BEGIN_MESSAGE_MAP(CZR3_6aCtrl, COleControl)
ON_OLEVERB(AFX_IDS_VERB_PROPERTIES, &CZR3_6aCtrl::OnProperties)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CZR3_6aCtrl, COleControl)
DISP_FUNCTION_ID(CZR3_6aCtrl, "AboutBox", DISPID_ABOUTBOX, AboutBox, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CZR3_6aCtrl, COleControl)
END_EVENT_MAP()

CZR3_6aCtrl::CZR3_6aCtrl() { InitializeIIDs(&DIID__DZR3_6a, &DIID__DZR3_6aEvents); }

CZR3_6aCtrl::~CZR3_6aCtrl()
{
    if (g_pCurrentCtrl == this)
        g_pCurrentCtrl = nullptr;
}

IUnknown* CZR3_6aCtrl::CreateObject() { return static_cast<IOleObject*>(new CZR3_6aCtrl); }

void CZR3_6aCtrl::OnDraw(CDC* pdc, const CRect& rcBounds, const CRect&)
{
    CRect rect = rcBounds;
    rect.NormalizeRect();
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(IDB_ZR3_6A))
        return;
    CWindowDC screen(nullptr);
    CDC memory;
    if (!memory.CreateCompatibleDC(&screen))
        return;
    CBitmap* previous = memory.SelectObject(&bitmap);
    pdc->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, BitmapSourceSize, BitmapSourceSize,
                    SRCCOPY);
    memory.SelectObject(previous);
}

void CZR3_6aCtrl::DoPropExchange(CPropExchange* pPX)
{
    ExchangeVersion(pPX, MAKELONG(ZR3_6aLibMinorVersion, ZR3_6aLibMajorVersion), TRUE);
    COleControl::DoPropExchange(pPX);
}

void CZR3_6aCtrl::OnResetState() { COleControl::OnResetState(); }

HRESULT CZR3_6aCtrl::GetClassID(CLSID* pClsid)
{
    if (pClsid == nullptr)
        return E_POINTER;
    *pClsid = CLSID_ZR3_6a;
    return S_OK;
}

BOOL CZR3_6aCtrl::OnProperties(LPMSG, HWND, LPCRECT)
{
    g_pCurrentCtrl = this;
    CSheet sheet("ZR3", nullptr, 0);
    sheet.DoModal();
    return TRUE;
}

DWORD CZR3_6aCtrl::GetMiscStatusBits() const { return MiscStatus; }

void CZR3_6aCtrl::AboutBox()
{
    CDialog about(IDD_ABOUTBOX_ZR3_6A);
    about.DoModal();
}
