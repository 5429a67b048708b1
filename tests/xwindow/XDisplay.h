#pragma once
// A connection to an X server: its top-level windows, where they lie, and moving and focusing
// them as a user (or a window manager) would.
#include <xcb/xcb.h>

#include <functional>
#include <optional>
#include <string>

class XDisplay {
public:
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Rect&) const = default;
    };

    // Connects to the display (":N"); Connected() says whether that worked.
    explicit XDisplay(const std::string& display);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool Connected() const { return m_connection != nullptr; }
    xcb_connection_t* Connection() const { return m_connection; }
    xcb_window_t Root() const { return m_screen->root; }
    int ScreenWidth() const { return m_screen->width_in_pixels; }
    int ScreenHeight() const { return m_screen->height_in_pixels; }

    // The first mapped top-level window whose title passes; none when no such window shows.
    std::optional<xcb_window_t> VisibleWindow(const std::function<bool(const std::string& title)>& title) const;
    std::optional<xcb_window_t> VisibleWindowNamed(const std::string& title) const;
    // The titles of the mapped top-level windows, for a failure message.
    std::string VisibleTitles() const;
    // Where the window lies on the screen, without its border.
    Rect Geometry(xcb_window_t window) const;
    // Moves the window's top left corner to (x, y) of the screen.
    void Move(xcb_window_t window, int x, int y) const;
    void Focus(xcb_window_t window) const;
    // Waits until the server has handled every request sent so far.
    void Sync() const;

private:
    std::string Title(xcb_window_t window) const;
    xcb_atom_t Atom(const char* name) const;

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
};
