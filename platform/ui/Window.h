#pragma once
// The window system's record of one window: what the window layer shows and what a window
// system needs to display it. A CWnd refers to its record through m_hWnd; the record points
// back at the CWnd attached to it, if any, so that messages reach the object.
#include "platform/module/ResourceSet.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;

enum class WindowKind { Dialog, PropertySheet, PropertyPage, Static, Edit, Button, CheckBox, GroupBox, Icon };

struct DialogUnitRect {
    int x = 0, y = 0, cx = 0, cy = 0;
};

class Window {
public:
    Window(WindowKind kind, int id, std::string text, DialogUnitRect rect, DWORD style, DWORD exStyle);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    static WindowKind KindOf(ControlKind kind);

    WindowKind kind;
    int id;
    std::string text;
    DialogUnitRect rect; // in dialog units, relative to the parent
    DWORD style;
    DWORD exStyle;
    bool visible = false;
    int check = 0;
    // Edits: the user changed the text since the program last set it.
    bool modified = false;

    // Dialogs and pages: the template they were made from (null for a property sheet).
    const DialogTemplate* dialogTemplate = nullptr;
    // Property sheets: the tab captions in order and the selected tab.
    std::vector<std::string> tabCaptions;
    int activeTab = -1;

    Window* parent = nullptr;
    std::vector<std::unique_ptr<Window>> children;
    CWnd* object = nullptr;          // the attached window object, if any
    std::unique_ptr<CWnd> temporary; // a wrapper made on demand for an unattached window
    void* systemData = nullptr;      // owned by the window system (its widget, for instance)

    Window* FindChild(int childId) const;
    Window& AddChild(std::unique_ptr<Window> child);
    bool IsReadOnlyEdit() const;
};
