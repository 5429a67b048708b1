#include "pages/FieldWindows.h"

#include <algorithm>
#include <climits>

void FieldWindows::Resolve(const Window& page)
{
    int firstId = INT_MAX;
    int lastId = 0;
    for (const auto& child : page.children)
        if (child->id > 0) {
            firstId = std::min(firstId, child->id);
            lastId = std::max(lastId, child->id);
        }
    m_page = &page;
    m_byId.clear();
    if (lastId == 0) {
        m_firstId = 0;
        return;
    }
    m_firstId = firstId;
    m_byId.assign(static_cast<std::size_t>(lastId - firstId) + 1, nullptr);
    for (const auto& child : page.children)
        if (child->id > 0) {
            Window*& slot = m_byId[static_cast<std::size_t>(child->id - firstId)];
            if (slot == nullptr)
                slot = child.get();
        }
}
