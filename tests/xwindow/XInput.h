#pragma once
// Real input through the X server (the XTest extension): the pointer moves and clicks, keys are
// pressed, as a user's mouse and keyboard would; the events go where the server sends them.
#include "tests/xwindow/XDisplay.h"

#include <map>
#include <string>
#include <vector>

class XInput {
public:
    explicit XInput(const XDisplay& display);

    // Whether the server has the XTest extension.
    bool Works() const { return m_works; }

    void MoveTo(int x, int y);
    void Click(int x, int y);
    void DoubleClick(int x, int y);
    // A click with a key held down ("Control_L").
    void ClickHolding(int x, int y, const std::string& key);
    // Keys by their X names, joined by "+" to the modifiers held: "Return", "F5", "ctrl+a".
    void Key(const std::string& keys);
    // The text typed key by key (printable ASCII).
    void Type(const std::string& text);

private:
    struct Stroke {
        std::uint8_t keycode = 0;
        bool shifted = false;
    };
    Stroke StrokeFor(std::uint32_t keysym) const;
    void Press(std::uint8_t type, std::uint8_t detail);
    void Button(int button);
    void Keysym(std::uint32_t keysym, const std::vector<std::uint32_t>& modifiers = {});

    const XDisplay& m_display;
    bool m_works = false;
    std::map<std::uint32_t, Stroke> m_strokes;
};
