/*
 * Opens the control's property sheet and About box with no user present and saves a picture of
 * each page. Two callbacks do the work while those windows are modal, so they are installed before
 * the windows are asked for and removed once both calls have returned. A failed save makes the
 * result false but does not stop the pictures that follow.
 */
#include "host/window/SheetSnapshots.h"

#include "platform/com/ComPtr.h"
#include "platform/ui/UserInput.h"
#include "qt/QtWindowSystem.h"
#include "qt/Snapshot.h"

#include <QApplication>

#include <cctype>
#include <iostream>

namespace {
constexpr DISPID kDispidAboutBox = -552;

// Letters turn to lower case, digits stay and other bytes become dashes: "I/O Setup" gives
// "i-o-setup", so a slash in a caption cannot split the path.
std::string SnapshotFileNameOf(const std::string& caption)
{
    std::string name;
    for (char c : caption)
        name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-';
    return name;
}
} // namespace

bool SheetSnapshots::Take(QtWindowSystem& windows, IOleObject& control, const std::string& dir)
{
    bool ok = true;
    auto save = [&](Window& record, const std::string& file) {
        const std::string path = dir + "/" + file;
        if (SaveWindowPng(record, path))
            std::cout << path << "\n";
        else
            ok = false;
    };
    windows.SetMessageBoxHook([](Window*, const std::string& text, const std::string& caption, UINT) {
        std::cout << "message box \"" << caption << "\": " << text << "\n";
        return IDOK;
    });
    windows.SetAutopilot([&](Window& modal) {
        if (modal.kind == WindowKind::PropertySheet) {
            for (int tab = 0; tab < static_cast<int>(modal.tabCaptions.size()); ++tab) {
                UserSelectsTab(modal, tab);
                QApplication::processEvents();
                // The tab's number, counted from 1, keeps two pages with the same caption from
                // overwriting each other.
                save(modal,
                     "page-" + std::to_string(tab + 1) + "-" + SnapshotFileNameOf(modal.tabCaptions[tab]) + ".png");
            }
            // The click on OK is what ends the sheet, so that DoVerb below can return.
            if (Window* exit = modal.FindChild(IDOK))
                UserClicks(*exit);
        } else {
            save(modal, "about.png");
            GetWindowSystem().EndModal(modal, IDOK);
        }
    });
    control.DoVerb(OLEIVERB_PROPERTIES);
    if (ComPtr<IDispatch> dispatch = QueryComInterface<IDispatch>(control, IID_IDispatch))
        dispatch->Invoke(kDispidAboutBox);
    // The autopilot refers to locals of this call, so it must not stay installed after the return.
    windows.SetAutopilot(nullptr);
    windows.SetMessageBoxHook(nullptr);
    return ok;
}
