#pragma once
// The row of a property sheet's buttons, right-aligned in the order they were added. A hidden
// button keeps its place, so the others do not move when the sheet hides some of them.
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <vector>

class SheetButtonRow : public QWidget {
public:
    explicit SheetButtonRow(QWidget* parent);

    void AddButton(QPushButton* button);
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();

    std::vector<QPointer<QPushButton>> m_buttons;
};
