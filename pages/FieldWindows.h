#pragma once
// The windows of a page's controls by control id, found once when the page's window is made,
// so that a tick does not search the page's children for every value it shows. Ids are
// looked up in one array spanning the page's smallest to largest positive id; where two
// controls share an id, the first one answers, as in a search of the children.
#include "platform/ui/Window.h"

#include <vector>

class FieldWindows {
public:
    // Forgets what was found before and finds the children of page.
    void Resolve(const Window& page);
    // True when the windows were found in page, the window the caller has now.
    bool ResolvedFor(const Window* page) const { return page != nullptr && page == m_page; }
    // The child with the id; null when there is none or the id is not positive.
    Window* Find(int controlId) const
    {
        const auto index = static_cast<std::size_t>(controlId - m_firstId);
        return controlId > 0 && index < m_byId.size() ? m_byId[index] : nullptr;
    }

private:
    const Window* m_page = nullptr;
    int m_firstId = 0;
    std::vector<Window*> m_byId;
};
