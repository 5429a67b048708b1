/*
 * Talks to an X server over xcb with blocking request and reply pairs, each reply owned by a
 * unique_ptr that frees it. The constructor picks the screen and looks up the title atoms, which
 * the window search then uses to read titles of the root's direct children. Requests without a
 * reply, such as moving and focusing, end in Sync so that they have taken effect on the server
 * when the method returns.
 */
#include "tests/xwindow/XDisplay.h"

#include <cstdlib>
#include <memory>

namespace {
// An xcb reply, freed as it goes.
template <class Reply>
using ReplyOf = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
ReplyOf<Reply> Owned(Reply* reply)
{
    return ReplyOf<Reply>(reply, &std::free);
}
} // namespace

XDisplay::XDisplay(const std::string& display)
{
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
    // xcb_connect returns an object even on failure, and that too must be disconnected.
    // m_connection then stays null, so check Connected() before using the rest.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    // Must be set before the Atom calls, which send their requests through it.
    m_connection = connection;
    m_screen = screens.data;
    m_netWmName = Atom("_NET_WM_NAME");
    m_utf8 = Atom("UTF8_STRING");
}

XDisplay::~XDisplay()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

xcb_atom_t XDisplay::Atom(const char* name) const
{
    const auto reply = Owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::string(name).size()), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string XDisplay::Title(xcb_window_t window) const
{
    using Names = std::pair<xcb_atom_t, xcb_atom_t>; // the property and its type
    // A property that is absent, empty or of another type has length 0 and falls through to the
    // older WM_NAME. The 1024 below counts four-byte units, so at most 4096 bytes of a title are
    // read.
    for (const auto& [property, type] : {Names{m_netWmName, m_utf8}, Names{XCB_ATOM_WM_NAME, XCB_ATOM_STRING}}) {
        if (property == XCB_ATOM_NONE)
            continue;
        const auto reply = Owned(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1024), nullptr));
        if (reply && xcb_get_property_value_length(reply.get()) > 0)
            return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }
    return {};
}

std::optional<xcb_window_t> XDisplay::VisibleWindow(const std::function<bool(const std::string&)>& title) const
{
    const auto tree = Owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, Root()), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        // A window destroyed since the tree was read gives no attributes and is skipped.
        const auto attributes = Owned(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && title(Title(children[i])))
            return children[i];
    }
    return std::nullopt;
}

std::optional<xcb_window_t> XDisplay::VisibleWindowNamed(const std::string& title) const
{
    return VisibleWindow([&title](const std::string& shown) { return shown == title; });
}

std::string XDisplay::VisibleTitles() const
{
    std::string titles;
    // The callback refuses each title, so the search visits all the visible windows instead of
    // stopping at one.
    VisibleWindow([&titles](const std::string& title) {
        titles += (titles.empty() ? "\"" : ", \"") + title + "\"";
        return false;
    });
    return titles.empty() ? "none" : titles;
}

XDisplay::Rect XDisplay::Geometry(xcb_window_t window) const
{
    const auto geometry = Owned(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    // The geometry reply's x and y are relative to the parent and the border; translating the
    // window's (0, 0) to the root gives the screen position of its inside.
    const auto onRoot = Owned(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, Root(), 0, 0), nullptr));
    if (!geometry || !onRoot)
        return {};
    return {onRoot->dst_x, onRoot->dst_y, geometry->width, geometry->height};
}

void XDisplay::Move(xcb_window_t window, int x, int y) const
{
    // The values must follow the order of the mask bits, x before y; a negative coordinate travels
    // as its two's complement.
    const std::uint32_t position[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
    xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    Sync();
}

void XDisplay::Focus(xcb_window_t window) const
{
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    Sync();
}

void XDisplay::Sync() const
{
    // The server handles a connection's requests in order, so a reply to this query means the
    // earlier ones are done. It does not mean that the window's own program has reacted yet.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}
