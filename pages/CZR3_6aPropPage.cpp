#include "pages/CZR3_6aPropPage.h"

#include "res/NodeInfoPageIds.h"
#include "res/Resource.h"

#include <cstring>

namespace {
namespace ids = node_info_page_ids;

constexpr int NodeNameLength = 50;
} // namespace

CZR3_6aPropPage::CZR3_6aPropPage() : CPropertyPage(IDD_PROPPAGE_ZR3_6A, IDS_PROPPAGE_ZR3_6A) {}

void CZR3_6aPropPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, ids::NodeName, m_NodeName);
}

BOOL CZR3_6aPropPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const NodeLink* link = LinkInSheet(*this, m_link);
    INodeRead* node = link ? link->NodeRead() : nullptr;
    if (node == nullptr)
        return FALSE;
    BYTE name[NodeNameLength] = {};
    if (node->ReadNodeName(name, NodeNameLength) == 0) {
        const void* end = std::memchr(name, 0, NodeNameLength);
        const int length = end ? static_cast<int>(static_cast<const BYTE*>(end) - name) : NodeNameLength;
        m_NodeName.SetWindowText(CString(reinterpret_cast<const char*>(name), length));
    }
    return FALSE;
}
