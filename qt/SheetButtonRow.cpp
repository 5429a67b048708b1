#include "qt/SheetButtonRow.h"

#include "qt/DialogMetrics.h"

using namespace dialog_metrics;

namespace {
// Property sheet buttons are 50 x 14 dialog units, 4 units apart.
const int kButtonWidth = ToPixelsX(50);
const int kButtonHeight = ToPixelsY(14);
const int kGap = ToPixelsX(4);
} // namespace

SheetButtonRow::SheetButtonRow(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SheetButtonRow::AddButton(QPushButton* button)
{
    button->setParent(this);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    m_buttons.emplace_back(button);
    Arrange();
}

QSize SheetButtonRow::sizeHint() const
{
    const int count = static_cast<int>(m_buttons.size());
    return QSize(count * kButtonWidth + std::max(count - 1, 0) * kGap, kButtonHeight);
}

void SheetButtonRow::resizeEvent(QResizeEvent*) { Arrange(); }

void SheetButtonRow::Arrange()
{
    const int count = static_cast<int>(m_buttons.size());
    for (int i = 0; i < count; ++i) {
        const int fromRight = count - i;
        const int x = width() - fromRight * kButtonWidth - (fromRight - 1) * kGap;
        if (m_buttons[static_cast<std::size_t>(i)])
            m_buttons[static_cast<std::size_t>(i)]->move(x, 0);
    }
}
