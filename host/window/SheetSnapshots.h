#pragma once
// open --snapshot DIR: every page of the control's sheet and its About box as PNG files in
// DIR, each path printed as it is saved; the plug-in's message boxes are printed and answered.
#include "platform/com/Unknown.h"

#include <string>

class QtWindowSystem;

class SheetSnapshots {
public:
    // False when a picture could not be saved.
    static bool Take(QtWindowSystem& windows, IOleObject& control, const std::string& dir);
};
