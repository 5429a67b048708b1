#pragma once
// The host's main window: the node it serves and the embedded control.
#include "platform/com/Unknown.h"

#include <QWidget>

class SimulatedNode;

class HostWindow : public QWidget {
public:
    HostWindow(IOleObject& control, const SimulatedNode& node);

    // Invokes the control's properties verb: the control opens its sheet modally.
    void Configure();

private:
    IOleObject& m_control;
};
