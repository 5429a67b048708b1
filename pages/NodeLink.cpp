#include "pages/NodeLink.h"

#include "platform/ui/CWnd.h"

// The pages are only ever shown in the sheet that holds them, so a parent that is a property
// sheet is that sheet.
const NodeLink* LinkInSheet(const CWnd& page, const NodeLink* link)
{
    CWnd* parent = page.GetParent();
    return parent && parent->m_hWnd->kind == WindowKind::PropertySheet ? link : nullptr;
}
