#include "qt/ClassicStyle.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

QStyle* ClassicStyle::Shared()
{
    // Owned by the application, so that it outlives every widget drawn in it.
    static QStyle* style = [] {
        QStyle* created = QStyleFactory::create(QStringLiteral("Windows"));
        if (created)
            created->setParent(qApp);
        return created;
    }();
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
