#include "qt/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace screen_placement {

QPoint CentredInside(const QSize& frame, const QRect& over, const QRect& available)
{
    const QPoint centred(over.x() + (over.width() - frame.width()) / 2,
                         over.y() + (over.height() - frame.height()) / 2);
    const int x = std::max(available.left(), std::min(centred.x(), available.right() + 1 - frame.width()));
    const int y = std::max(available.top(), std::min(centred.y(), available.bottom() + 1 - frame.height()));
    return {x, y};
}

QRect AvailableAreaAround(const QRect& over)
{
    QScreen* screen = QGuiApplication::screenAt(over.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : over;
}

void PlaceOver(QWidget& window, const QWidget* owner)
{
    const bool overOwner = owner && owner->isVisible();
    QRect over = overOwner ? owner->frameGeometry() : QRect();
    const QRect available = AvailableAreaAround(overOwner ? over : QRect(QPoint(0, 0), QSize(1, 1)));
    if (!overOwner)
        over = available;
    window.move(CentredInside(window.frameGeometry().size(), over, available));
}

} // namespace screen_placement
