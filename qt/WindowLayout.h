#pragma once
// Where a top-level dialog and what it shows lie on the screen, in screen pixels: its frame,
// its tabs (a property sheet's) and its visible controls, those of the visible page included,
// by control id. Tools that drive the real window find what to click in it.
#include <QRect>
#include <string>
#include <utility>
#include <vector>

class Window;

struct WindowLayout {
    std::string caption;
    QRect frame;
    std::vector<std::pair<std::string, QRect>> tabs;
    std::vector<std::pair<int, QRect>> controls;

    static WindowLayout Of(const Window& topLevel);
};
