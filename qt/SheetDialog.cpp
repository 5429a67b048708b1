#include "qt/SheetDialog.h"

#include "qt/DialogMetrics.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace dialog_metrics;

namespace {
const QSize kPageSize(ToPixelsX(300), ToPixelsY(200));
const int kMargin = ToPixelsX(4);
} // namespace

SheetDialog::SheetDialog(const std::vector<std::string>& tabCaptions, std::function<void()> onCloseRequest,
                         std::function<void(int)> onTabSelected)
    : ModalDialog(std::move(onCloseRequest)), m_tabs(new QTabWidget(this)), m_buttons(new SheetButtonRow(this))
{
    for (const std::string& caption : tabCaptions) {
        auto* area = new QWidget;
        area->setFixedSize(kPageSize);
        m_tabs->addTab(area, ToQString(caption));
    }
    // All tabs stay in view: the sheet widens to show them in one row.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideNone);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
    QObject::connect(m_tabs, &QTabWidget::currentChanged, this, std::move(onTabSelected));
}

void SheetDialog::PlacePage(QWidget& page, int tab)
{
    QWidget* area = m_tabs->widget(tab);
    if (area == nullptr)
        return;
    const bool visible = !page.isHidden();
    page.setParent(area);
    page.move(0, 0);
    page.setVisible(visible);
}

bool SheetDialog::IsPlaced(const QWidget& page) const { return page.parentWidget() != this; }

void SheetDialog::ShowTab(int tab)
{
    const QSignalBlocker blocker(m_tabs);
    m_tabs->setCurrentIndex(tab);
}
