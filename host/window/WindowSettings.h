#pragma once
// What the network window keeps between runs: its size, its column widths and its sort, in
// $XDG_CONFIG_HOME/zr3-host/network-window.ini (else ~/.config/zr3-host/network-window.ini).
#include <QString>

class QHeaderView;
class QWidget;

class WindowSettings {
public:
    // Empty when neither XDG_CONFIG_HOME (absolute) nor HOME is set: nothing is kept.
    static QString Path();

    // Gives the window and the header what was kept; false when nothing was.
    static bool Restore(QWidget& window, QHeaderView& header);
    static void Save(const QWidget& window, const QHeaderView& header);
};
