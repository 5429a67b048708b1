/*
 * Shows a control by letting it draw into an off-screen raster, which each paint event creates
 * afresh and copies to the widget pixel by pixel. A double-click is passed to the callback.
 */
#include "host/window/ControlView.h"

#include "platform/com/ComPtr.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Raster.h"
#include "platform/ui/COleControl.h"

#include <QImage>
#include <QPainter>

// Keeps only a reference, so the control must outlive this widget.
ControlView::ControlView(IOleObject& control, std::function<void()> onActivate, QWidget* parent)
    : QWidget(parent), m_control(control), m_onActivate(std::move(onActivate))
{
    setMinimumSize(16, 16);
    setToolTip("Double-click to configure the node");
}

void ControlView::paintEvent(QPaintEvent*)
{
    const int w = width(), h = height();
    Raster raster(w, h, 0xFFFFFF);
    // A control without this interface leaves the raster at its white fill.
    if (ComPtr<IControlView> view = QueryComInterface<IControlView>(m_control, IID_IControlView)) {
        CDC dc(&raster);
        view->Draw(&dc, RECT{0, 0, w, h});
    }
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, raster.Pixel(x, y));
    QPainter(this).drawImage(0, 0, image);
}

void ControlView::mouseDoubleClickEvent(QMouseEvent*)
{
    if (m_onActivate)
        m_onActivate();
}
