#pragma once
// The host's main window: the node it serves, whether that node answers, and the embedded
// control.
#include "platform/com/Unknown.h"

#include <QWidget>

#include <string>

class QLabel;

class HostWindow : public QWidget {
public:
    // where: how the node is reached ("built-in simulation", an IP address).
    HostWindow(IOleObject& control, const std::string& nodeName, const std::string& programId,
               const std::string& where);

    // Invokes the control's properties verb: the control opens its sheet modally.
    void Configure();
    // Shows whether the node answers.
    void ShowAnswering(bool answers);

private:
    IOleObject& m_control;
    QLabel* m_status;
};
