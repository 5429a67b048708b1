#pragma once
// Shows an embedded control: the control draws itself into a raster of the widget's size.
#include "platform/com/Unknown.h"

#include <QWidget>
#include <functional>

class ControlView : public QWidget {
public:
    ControlView(IOleObject& control, std::function<void()> onActivate, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {90, 90}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    IOleObject& m_control;
    std::function<void()> m_onActivate;
};
