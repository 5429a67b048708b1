#include "qt/Snapshot.h"

#include "qt/QtWindowSystem.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QString>

bool SaveWindowPng(Window& window, const std::string& path)
{
    QWidget* widget = QtWindowSystem::WidgetOf(window);
    if (widget == nullptr)
        return false;
    // Layout and show events of a tab change are posted; let them arrive first. Timers do not
    // run here.
    QCoreApplication::sendPostedEvents();
    widget->ensurePolished();
    return widget->grab().save(QString::fromStdString(path), "PNG");
}
