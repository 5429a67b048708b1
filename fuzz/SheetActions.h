#pragma once
// User actions on the open sheet chosen by the fuzzer's input.
#include "platform/ui/Window.h"

#include <fuzzer/FuzzedDataProvider.h>

class SheetActions {
public:
    static void SelectTab(Window& sheet, FuzzedDataProvider& input);
    // Types texts from the input into every editable field of the visible page.
    static void TypeIntoFields(Window& sheet, FuzzedDataProvider& input);
    // Clicks one button or check box of the visible page, Exit excepted.
    static void ClickSomething(Window& sheet, FuzzedDataProvider& input);
};
