#include "qt/ClassicStyle.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

QStyle* ClassicStyle::Shared()
{
    // Owned by the application, so that it outlives every widget drawn in it; made anew for a
    // later application.
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Windows"));
        if (style)
            style->setParent(qApp);
    }
    return style;
}

void ClassicStyle::Apply(QWidget& root)
{
    QStyle* style = Shared();
    if (style == nullptr)
        return;
    root.setStyle(style);
    for (QWidget* child : root.findChildren<QWidget*>())
        child->setStyle(style);
}
