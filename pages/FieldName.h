#pragma once
// A field or check box as a message names it: its label, and its group where the page has two
// of the same label.
#include <string>

struct FieldName {
    int controlId;
    const char* label;
    const char* group; // null when the label alone is clear
};

// "Hold time (Pir sensor 1)", or the label alone.
inline std::string NameText(const FieldName& name)
{
    std::string text = name.label;
    if (name.group != nullptr)
        text = text + " (" + name.group + ")";
    return text;
}
