#pragma once
// One configuration field or check box as the plug-in describes it.
#include "platform/com/WinTypes.h"

#include <span>
#include <string>

struct ConfigItem {
    enum class Type { Field, CheckBox };

    Type type = Type::Field;
    int index = 0; // in the plug-in's fields or check boxes
    std::string page;
    int controlId = 0;
    std::string label;
    std::string group; // empty where the page names none
    LONG nv = 0;
    int byteCount = 0;
    // Fields only: the kind of value (ZR3_VALUE_...) and the range a value must lie in.
    int valueKind = 0;
    std::string rangeText;
    // Check boxes only: the bit, as mask within byte byteIndex of the NV's value.
    int byteIndex = 0;
    BYTE mask = 0;

    bool IsCheckBox() const { return type == Type::CheckBox; }
    // "Min light level (Light 1 and 2)", as the page names the field in its messages.
    std::string Name() const;
    // "Min light level (Light 1 and 2) on page \"Zone 1\" (control 216)": unambiguous in messages.
    std::string Description() const;
    // For a check box: whether its bit is set in the NV's value (at least byteCount bytes).
    bool IsChecked(std::span<const BYTE> value) const;
};

inline constexpr const char* CheckedText = "checked";
inline constexpr const char* UncheckedText = "unchecked";
