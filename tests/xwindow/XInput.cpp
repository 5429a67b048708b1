/*
 * Turns key names and text into keycodes and sends them, with pointer motion and buttons, as XTest
 * events. The constructor inverts the server's keyboard mapping into a table from keysym to
 * stroke, and key input is looked up there. Press only queues one event; the methods above it pair
 * presses with releases and finish with a Sync. The XDisplay is held by reference, so it must be
 * connected and outlive this object.
 */
#include "tests/xwindow/XInput.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {
constexpr std::uint32_t kShift = 0xffe1;   // Shift_L
constexpr std::uint32_t kControl = 0xffe3; // Control_L

// The keys named in Key, and their keysyms.
const std::map<std::string, std::uint32_t> kNamedKeys = {
    {"Return", 0xff0d}, {"BackSpace", 0xff08},   {"Tab", 0xff09},     {"Escape", 0xff1b},
    {"End", 0xff57},    {"Home", 0xff50},        {"F5", 0xffc2},      {"ctrl", kControl},
    {"shift", kShift},  {"Control_L", kControl}, {"Shift_L", kShift},
};

std::uint32_t KeysymNamed(const std::string& name)
{
    if (const auto named = kNamedKeys.find(name); named != kNamedKeys.end())
        return named->second;
    // A printable ASCII character has its own code as its keysym: "a" gives 0x61. Longer names not
    // in the table, and the empty string, throw.
    if (name.size() == 1 && name[0] >= 0x20 && name[0] < 0x7f)
        return static_cast<unsigned char>(name[0]);
    throw std::invalid_argument("no key is named \"" + name + "\"");
}
} // namespace

XInput::XInput(const XDisplay& display) : m_display(display)
{
    xcb_connection_t* connection = display.Connection();
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    m_works = xtest && xtest->present;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Keycodes in X start at 8 or above, so the count is at most 248 and fits the request's one
    // byte.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr);
    // The table stays empty here, and each later key lookup throws.
    if (!mapping)
        return;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    // The keysyms lie in rows of perKeycode, one row per keycode, column 0 plain and column 1 with
    // Shift. With a lowest keycode of 8 and 7 per row, keycode 38 has its pair at 210 and 211.
    // Column 0 is stored last, so a keysym reachable both ways ends up without Shift.
    const int perKeycode = mapping->keysyms_per_keycode;
    // The unshifted level of any key first, then the shifted one: 'a' and 'A' both on one key.
    for (int level = 1; level >= 0; --level)
        for (int i = 0; i < count; ++i)
            if (perKeycode > level && keysyms[i * perKeycode + level] != 0)
                m_strokes[keysyms[i * perKeycode + level]] = {static_cast<std::uint8_t>(setup->min_keycode + i),
                                                              level == 1};
    std::free(mapping);
}

XInput::Stroke XInput::StrokeFor(std::uint32_t keysym) const
{
    const auto stroke = m_strokes.find(keysym);
    if (stroke == m_strokes.end())
        throw std::invalid_argument("the X server's keyboard has no key for keysym " + std::to_string(keysym));
    return stroke->second;
}

void XInput::Press(std::uint8_t type, std::uint8_t detail)
{
    xcb_test_fake_input(m_display.Connection(), type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void XInput::MoveTo(int x, int y)
{
    // For a motion event the detail 0 means absolute coordinates, measured from the root window
    // given here.
    xcb_test_fake_input(m_display.Connection(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_display.Root(),
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    m_display.Sync();
}

void XInput::Button(int button)
{
    Press(XCB_BUTTON_PRESS, static_cast<std::uint8_t>(button));
    Press(XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button));
    m_display.Sync();
}

void XInput::Click(int x, int y)
{
    MoveTo(x, y);
    Button(1);
}

void XInput::DoubleClick(int x, int y)
{
    MoveTo(x, y);
    // Nothing waits or moves between the two clicks, so that the receiving program can count them
    // as one double click.
    Button(1);
    Button(1);
}

void XInput::ClickHolding(int x, int y, const std::string& key)
{
    MoveTo(x, y);
    // Looked up before anything is pressed: an unknown key throws without leaving a key held down
    // on the server.
    const Stroke held = StrokeFor(KeysymNamed(key));
    Press(XCB_KEY_PRESS, held.keycode);
    Button(1);
    Press(XCB_KEY_RELEASE, held.keycode);
    m_display.Sync();
}

void XInput::Keysym(std::uint32_t keysym, const std::vector<std::uint32_t>& modifiers)
{
    const Stroke stroke = StrokeFor(keysym);
    // All the strokes are resolved before the first press, so a failed lookup leaves no modifier
    // stuck. "A" on a keyboard with "a" unshifted adds Shift here by itself.
    std::vector<std::uint8_t> held;
    for (const std::uint32_t modifier : modifiers)
        held.push_back(StrokeFor(modifier).keycode);
    if (stroke.shifted)
        held.push_back(StrokeFor(kShift).keycode);
    for (const std::uint8_t keycode : held)
        Press(XCB_KEY_PRESS, keycode);
    Press(XCB_KEY_PRESS, stroke.keycode);
    Press(XCB_KEY_RELEASE, stroke.keycode);
    // Modifiers are released in reverse, after the key: "ctrl+a" sends ctrl down, a down, a up,
    // ctrl up.
    for (auto keycode = held.rbegin(); keycode != held.rend(); ++keycode)
        Press(XCB_KEY_RELEASE, *keycode);
    m_display.Sync();
}

void XInput::Key(const std::string& keys)
{
    std::vector<std::uint32_t> modifiers;
    std::size_t start = 0;
    // The search skips the first character of each part, so that a plus sign can itself be the
    // key: "+" has no modifier, and "ctrl++" splits into "ctrl" and "+".
    for (std::size_t plus = keys.find('+', 1); plus != std::string::npos; plus = keys.find('+', start + 1)) {
        modifiers.push_back(KeysymNamed(keys.substr(start, plus - start)));
        start = plus + 1;
    }
    Keysym(KeysymNamed(keys.substr(start)), modifiers);
}

void XInput::Type(const std::string& text)
{
    // A character the keyboard lacks throws, with those before it already typed.
    for (const char c : text)
        Keysym(static_cast<unsigned char>(c));
}
