#pragma once
// How a page reaches the node: through the node interfaces of the sheet that holds it, as the
// sheet has them at the moment of the call. The sheet gives each of its pages the link.
#include "interfaces/NodeInterfaces.h"

class CWnd;

class NodeLink {
public:
    // Null when the sheet has no such interface.
    virtual INodeRead* NodeRead() const = 0;
    virtual INodeWrite* NodeWrite() const = 0;

protected:
    ~NodeLink() = default;
};

// The link the page was given while the page is shown in a property sheet (the sheet that
// gave it); null for a page without a window, without a parent or with another parent.
const NodeLink* LinkInSheet(const CWnd& page, const NodeLink* link);
