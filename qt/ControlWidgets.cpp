#include "qt/ControlWidgets.h"

#include "platform/module/ModuleState.h"
#include "platform/ui/UserInput.h"
#include "qt/DialogMetrics.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>
#include <cstdlib>

using namespace dialog_metrics;

namespace {
constexpr DWORD kButtonTypeMask = 0x0F;
constexpr int kIconSize = 32;
// QLineEdit keeps this much room between its contents rectangle and its text on either side,
// and one pixel more beside the text for the cursor.
constexpr int kLineEditTextMargin = 2;
constexpr int kLineEditCursorRoom = 1;

bool IsRightAligned(const Window& control)
{
    constexpr DWORD kRightStyle = 0x0002; // ES_RIGHT and SS_RIGHT
    return (control.style & kRightStyle) != 0 || (control.exStyle & WS_EX_RIGHT) != 0;
}

QPixmap IconPixmap(const IconResource& icon)
{
    for (const IconImage& image : icon.images) {
        if (image.size != kIconSize || image.pixels.size() != static_cast<std::size_t>(kIconSize * kIconSize))
            continue;
        QImage picture(kIconSize, kIconSize, QImage::Format_ARGB32);
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x)
                picture.setPixel(x, y, image.pixels[static_cast<std::size_t>(y * kIconSize + x)]);
        return QPixmap::fromImage(picture);
    }
    return QPixmap();
}

// The width the edit needs to show its whole text: the frame as its style draws it, the line
// edit's own margins, and the text in the edit's font.
int WidthForWholeText(const QLineEdit& edit)
{
    QStyleOptionFrame frame;
    frame.initFrom(&edit);
    frame.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &edit) : 0;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &edit);
    const QMargins textMargins = edit.textMargins();
    const int text = static_cast<int>(std::ceil(QFontMetricsF(edit.font()).horizontalAdvance(edit.text())));
    return edit.width() - contents.width() + textMargins.left() + textMargins.right() + 2 * kLineEditTextMargin +
        kLineEditCursorRoom + text;
}

// The widgets' font is wider than the templates' font, so a value can be wider than its
// read-only field, which would show it cut off on one side ("Unoccupied" as "Jnoccupied"). Such a
// field grows just enough for its text, away from the side the text is aligned to, so that the
// unit beside it stays clear; it has its template's size again as soon as its text fits.
void FitReadOnlyField(const Window& control, QLineEdit& edit)
{
    QRect place = ToPixels(control.rect);
    edit.setGeometry(place);
    const int missing = WidthForWholeText(edit) - place.width();
    if (missing <= 0)
        return;
    if (IsRightAligned(control))
        place.setLeft(place.left() - missing);
    else
        place.setRight(place.right() + missing);
    edit.setGeometry(place);
}
} // namespace

bool ControlWidgets::IsControl(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Static:
    case WindowKind::Edit:
    case WindowKind::Button:
    case WindowKind::CheckBox:
    case WindowKind::GroupBox:
    case WindowKind::Icon: return true;
    default: return false;
    }
}

QWidget* ControlWidgets::Create(Window& control, QWidget* parent, UserInputGate& gate)
{
    QWidget* widget = nullptr;
    switch (control.kind) {
    case WindowKind::Edit: widget = CreateEdit(control, parent, gate); break;
    case WindowKind::Button: widget = CreateButton(control, parent, gate); break;
    case WindowKind::CheckBox: widget = CreateCheckBox(control, parent, gate); break;
    case WindowKind::GroupBox: widget = CreateGroupBox(control, parent); break;
    case WindowKind::Icon: widget = CreateIcon(control, parent); break;
    default: widget = CreateStatic(control, parent); break;
    }
    if (control.kind != WindowKind::Icon)
        widget->setGeometry(ToPixels(control.rect));
    widget->setEnabled((control.style & WS_DISABLED) == 0);
    widget->setVisible(control.visible);
    return widget;
}

QWidget* ControlWidgets::CreateStatic(const Window& control, QWidget* parent)
{
    auto* label = new QLabel(ToQString(control.text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment((IsRightAligned(control) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    label->setAutoFillBackground((control.exStyle & WS_EX_TRANSPARENT) == 0);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* ControlWidgets::CreateEdit(Window& control, QWidget* parent, UserInputGate& gate)
{
    auto* edit = new QLineEdit(ToQString(control.text), parent);
    edit->setFrame((control.style & WS_BORDER) != 0);
    edit->setAlignment((IsRightAligned(control) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (control.IsReadOnlyEdit()) {
        edit->setReadOnly(true);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        edit->setPalette(palette);
    }
    // The line edit keeps its own "modified" state: set by the user's edits, cleared by setText
    // and by undoing every edit.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [&control, &gate, edit](const QString& text) {
        gate.Run([&] { UserEditsText(control, FromQString(text), edit->isModified()); });
    });
    return edit;
}

QWidget* ControlWidgets::CreateButton(Window& control, QWidget* parent, UserInputGate& gate)
{
    auto* button = new QPushButton(ToQString(control.text), parent);
    button->setAutoDefault(false);
    button->setDefault((control.style & kButtonTypeMask) == BS_DEFPUSHBUTTON);
    QObject::connect(button, &QPushButton::clicked, button,
                     [&control, &gate] { gate.Run([&] { UserClicks(control); }); });
    return button;
}

QWidget* ControlWidgets::CreateCheckBox(Window& control, QWidget* parent, UserInputGate& gate)
{
    auto* checkBox = new QCheckBox(ToQString(control.text), parent);
    checkBox->setChecked(control.check != 0);
    // The click toggles the record itself (for automatic check boxes); the widget then shows
    // whatever the record holds.
    QObject::connect(checkBox, &QCheckBox::clicked, checkBox, [&control, &gate, checkBox] {
        gate.Run([&] { UserClicks(control); });
        const QSignalBlocker blocker(checkBox);
        checkBox->setChecked(control.check != 0);
    });
    return checkBox;
}

QWidget* ControlWidgets::CreateGroupBox(const Window& control, QWidget* parent)
{
    auto* group = new QGroupBox(ToQString(control.text), parent);
    // A group box only frames the controls inside it: it must neither hide nor catch them.
    group->setAttribute(Qt::WA_TransparentForMouseEvents);
    group->lower();
    return group;
}

QWidget* ControlWidgets::CreateIcon(const Window& control, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (const IconResource* icon = AfxFindIcon(std::atoi(control.text.c_str())))
        label->setPixmap(IconPixmap(*icon));
    // Like an icon control, it takes the icon's size at its place.
    const QRect place = ToPixels(control.rect);
    label->setGeometry(place.x(), place.y(), kIconSize, kIconSize);
    return label;
}

void ControlWidgets::ShowText(const Window& control, QWidget& widget)
{
    const QString text = ToQString(control.text);
    const QSignalBlocker blocker(&widget);
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        edit->setText(text);
        if (control.IsReadOnlyEdit())
            FitReadOnlyField(control, *edit);
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget))
        group->setTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        button->setText(text);
    else if (control.kind == WindowKind::Static)
        static_cast<QLabel&>(widget).setText(text);
}

void ControlWidgets::ShowCheck(const Window& control, QWidget& widget)
{
    if (auto* checkBox = qobject_cast<QCheckBox*>(&widget)) {
        const QSignalBlocker blocker(checkBox);
        checkBox->setChecked(control.check != 0);
    }
}

void ControlWidgets::ShowModify(const Window& control, QWidget& widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(&widget))
        edit->setModified(control.modified);
}
