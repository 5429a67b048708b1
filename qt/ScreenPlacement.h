#pragma once
// Where a top-level dialog or message box opens: centred over what it belongs to, then moved
// as little as needed to lie inside the screen's available area. A window larger than that
// area keeps its top-left corner inside it.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace screen_placement {

QPoint CentredInside(const QSize& frame, const QRect& over, const QRect& available);

// The available area of the screen that shows the middle of over (else the primary screen's).
QRect AvailableAreaAround(const QRect& over);

// Moves window (not yet shown, or just shown) centred over owner, or over the screen when
// owner is null or hidden, and inside the screen's available area.
void PlaceOver(QWidget& window, const QWidget* owner);

} // namespace screen_placement
