#include "platform/ui/CDataExchange.h"

#include "platform/ui/CWnd.h"

#include <cstdio>
#include <cstdlib>

void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    if (control.m_hWnd != nullptr)
        return;
    if (!control.SubclassDlgItem(id, pDX->m_pDlgWnd)) {
        std::fprintf(stderr, "DDX_Control: the dialog has no control %d\n", id);
        std::abort();
    }
}
