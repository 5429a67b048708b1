#pragma once
// User actions on the open sheet chosen by the fuzzer's input.
#include "platform/ui/Window.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

class HeadlessWindowSystem;

class SheetActions {
public:
    // The page shown now; null when none is.
    static Window* VisiblePage(Window& sheet);
    // The button on the page with this text; null when there is none.
    static Window* Button(Window& page, const std::string& text);
    static void SelectTab(Window& sheet, FuzzedDataProvider& input);
    // Types texts from the input into every editable field of the visible page.
    static void TypeIntoFields(Window& sheet, FuzzedDataProvider& input);
    // Clicks one button or check box of the visible page, Exit excepted.
    static void ClickSomething(Window& sheet, FuzzedDataProvider& input);
};
