#pragma once
// Pictures of windows, for the host's snapshot mode.
#include "platform/ui/Window.h"

#include <string>

// Renders the window's widget (a dialog or a property sheet with its current tab) to a PNG
// file; false when the window has no widget or the file cannot be written.
bool SaveWindowPng(Window& window, const std::string& path);
