/*
 * Turns a page's child windows into lines of text, one for each edit field and check box with a
 * positive id. Fields are matched to their captions by rectangle alone: a static text above, else
 * one to the left, then the enclosing group box and a unit to the right. DescribePage joins what
 * these helpers find and leaves the page unchanged.
 */
#include "host/script/PageReport.h"

#include <algorithm>
#include <sstream>

namespace {
std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// The ends are exclusive, so spans that only touch do not overlap: 0 to 10 and 10 to 20 give
// false.
bool Overlaps(int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; }

// The static text standing just above the control.
const Window* LabelOf(const Window& page, const Window& control)
{
    const Window* best = nullptr;
    for (const auto& w : page.children) {
        const DialogUnitRect& r = w->rect;
        // From the text's bottom to the control's top: a text at y 18 with height 8 above a
        // control at y 30 gives 4 and qualifies. Down to -2, a slight overlap is tolerated.
        const int gap = control.rect.y - (r.y + r.cy);
        if (w->kind != WindowKind::Static || gap < -2 || gap > 12 ||
            !Overlaps(r.x, r.x + r.cx, control.rect.x, control.rect.x + control.rect.cx))
            continue;
        // Of several texts in range the lowest wins; on equal y the earlier child stays.
        if (!best || r.y > best->rect.y)
            best = w.get();
    }
    return best;
}

// The static text just right of the control, on its line.
const Window* UnitOf(const Window& page, const Window& control)
{
    for (const auto& w : page.children) {
        const DialogUnitRect& r = w->rect;
        const int gap = r.x - (control.rect.x + control.rect.cx);
        if (w->kind == WindowKind::Static && gap >= 0 && gap <= 10 &&
            Overlaps(r.y, r.y + r.cy, control.rect.y, control.rect.y + control.rect.cy))
            return w.get();
    }
    return nullptr;
}

// The static text closest to the left of the control, on its line.
const Window* RowLabelOf(const Window& page, const Window& control)
{
    const Window* best = nullptr;
    for (const auto& w : page.children) {
        const DialogUnitRect& r = w->rect;
        if (w->kind == WindowKind::Static && r.x + r.cx <= control.rect.x &&
            Overlaps(r.y, r.y + r.cy, control.rect.y, control.rect.y + control.rect.cy) &&
            (!best || r.x > best->rect.x))
            best = w.get();
    }
    return best;
}

// The box must contain the whole control; with nested boxes the first in child order is returned.
const Window* GroupOf(const Window& page, const Window& control)
{
    for (const auto& w : page.children) {
        const DialogUnitRect& r = w->rect;
        if (w->kind == WindowKind::GroupBox && control.rect.x >= r.x && control.rect.y >= r.y &&
            control.rect.x + control.rect.cx <= r.x + r.cx && control.rect.y + control.rect.cy <= r.y + r.cy)
            return w.get();
    }
    return nullptr;
}

std::string ValueOf(const Window& control)
{
    if (control.kind == WindowKind::CheckBox)
        return control.check ? "[x]" : "[ ]";
    return control.text.empty() ? "(empty)" : control.text;
}
} // namespace

std::string DescribePage(const Window& page)
{
    std::ostringstream out;
    out << "== " << page.text << " ==\n";
    for (const auto& w : page.children) {
        if (w->id <= 0 || (w->kind != WindowKind::Edit && w->kind != WindowKind::CheckBox))
            continue;
        const Window* group = GroupOf(page, *w);
        const Window* label = LabelOf(page, *w);
        if (!label)
            label = RowLabelOf(page, *w);
        std::string name = group ? OneLine(group->text) : "";
        if (label)
            name += (name.empty() ? "" : " / ") + OneLine(label->text);
        if (name.empty())
            name = "control " + std::to_string(w->id);
        const Window* unit = UnitOf(page, *w);
        // Lines the values up: a name of 20 characters gets 26 blanks. From 46 on it gets one,
        // since the unsigned subtraction would otherwise wrap to a huge count.
        out << "  " << name << std::string(name.size() < 46 ? 46 - name.size() : 1, ' ') << ValueOf(*w)
            << (unit ? " " + unit->text : "") << "\n";
    }
    return out.str();
}
